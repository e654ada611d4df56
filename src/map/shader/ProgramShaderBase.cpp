/*
 * Turns named shader resources into a linked GL program and loads a frame's view values into its
 * uniforms. Building runs from reading the source through compiling each shader to linking, and
 * stops at the first failure with 0. Each failure is reported twice: to the console, with the
 * driver's log cut short, and in full to the caller's string if one is given. The caller owns the
 * GL name it gets back.
 */
#include "map/shader/ProgramShaderBase.h"

#include <fstream>
#include <iterator>

#include "engine/os/UPF.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/Shader.h"

namespace {

constexpr std::streamoff kMaxShaderBytes = 256 * 1024;
constexpr size_t kLoggedInfoBytes = 256;

bool readShaderSource(const std::string& name, std::string* source, std::string* error) {
    const std::string path = pellox::foundation::pathForResource(name, "glsl");
    if (path.empty()) {
        *error = "no resource " + name + ".glsl in the bundle";
        return false;
    }
    // Opened as binary so that the measured size and the bytes read agree.
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // One test covers a failed open, seek or size query. An empty file passes and is left to the
    // compiler to judge.
    if (!in || size < 0 || size > kMaxShaderBytes) {
        *error = "cannot read " + path + (size > kMaxShaderBytes ? " (too large)" : "");
        return false;
    }
    // Measuring left the position at the end; without the rewind the source would come out empty.
    in.seekg(0);
    source->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void setLog(std::string* log, const std::string& text) {
    if (log) *log = text;
}

}  // namespace

GLuint ProgramShaderBase::compileShader_withType(const std::string& name, GLenum type, std::string* log) {
    std::string source, error;
    if (!readShaderSource(name, &source, &error)) {
        UPF_ConsoleLog("Error loading shader: %s\n", error.c_str());
        setLog(log, "Error loading shader: " + error);
        return 0;
    }
    const pellox::gl::ShaderBuild shader = pellox::gl::compileShader(type, source);
    if (!shader.ok()) {
        UPF_ConsoleLog("%s: %s\n", name.c_str(), shader.log.substr(0, kLoggedInfoBytes).c_str());
        setLog(log, name + ": " + shader.log);
        return 0;
    }
    return shader.name;
}

GLuint ProgramShaderBase::compileShaders_fragmentShader(const std::string& vertexName,
                                                        const std::string& fragmentName, std::string* log) {
    const GLuint vertex = compileShader_withType(vertexName, GL_VERTEX_SHADER, log);
    // Stopping here keeps the vertex shader's reason in *log; when both shaders are bad, only this
    // one is reported.
    if (vertex == 0) return 0;
    const GLuint fragment = compileShader_withType(fragmentName, GL_FRAGMENT_SHADER, log);
    if (fragment == 0) {
        // The vertex shader has no other owner yet, so it would leak on this path.
        glDeleteShader(vertex);
        return 0;
    }
    const pellox::gl::ShaderBuild program = pellox::gl::linkProgram(vertex, fragment);
    // The program keeps what it needs; the shaders go with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Both shaders are already deleted by now, so a failed link needs no cleanup of them here.
    if (!program.ok()) {
        const std::string what = vertexName + " + " + fragmentName;
        UPF_ConsoleLog("%s: %s\n", what.c_str(), program.log.substr(0, kLoggedInfoBytes).c_str());
        setLog(log, what + ": " + program.log);
        return 0;
    }
    return program.name;
}

// glUniform calls act on the current program, so the one these locations came from must be in use.
// The projection, line width, element colour, type and IsRollUFO are not loaded here.
void ProgramShaderBase::setShaderDrawPar_drawPar(const ShaderDrawPar& shader, const MapViewDrawPar& view) {
    // Small whole numbers are exact in a float, so the cast restores the location; -1.0f becomes
    // -1, which GL ignores.
    auto at = [](float location) { return static_cast<GLint>(location); };
    glUniform1f(at(shader.fMapScale), static_cast<float>(view.iDrawMapScale));
    glUniform1f(at(shader.fLon_100M), static_cast<float>(view.dLonPerPiex));
    glUniform1f(at(shader.fLat_100M), static_cast<float>(view.dLatPerPiex));
    // The centre goes in as integers, so the shader must declare these two as int: glUniform1i on
    // a float uniform is a GL error and loads nothing.
    glUniform1i(shader.mapCenterPointx, view.stGeoLocation.longitude);
    glUniform1i(shader.mapCenterPointy, view.stGeoLocation.latitude);
    glUniform1f(at(shader.ufoAngle), view.fUFOAngle);
    glUniform1f(shader.angleHandle, static_cast<float>(view.dAngle));
    glUniform1f(at(shader.fSinMapAngle), static_cast<float>(view.anglesin));
    glUniform1f(at(shader.fCosMapAngle), static_cast<float>(view.anglecos));
    glUniform1f(at(shader.fHeadUpViewHeight), view.fHeadUpViewHeight);
}
