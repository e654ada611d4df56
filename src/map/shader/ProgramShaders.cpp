/*
 * Builds each of the four programs from its pair of shader files and looks up its attribute and
 * uniform locations by name. The public methods differ only in the file names and in which
 * optional uniforms they ask for; link does the rest. The names here must match the declarations
 * in the shaders exactly, as a mismatch just gives -1.
 */
#include "map/shader/ProgramShaders.h"

namespace {

// The locations all four programs have. A uniform the driver dropped as unused is -1.
ShaderDrawPar commonLocations(GLuint program) {
    auto uniform = [program](const char* name) { return glGetUniformLocation(program, name); };
    auto uniformF = [&uniform](const char* name) { return static_cast<float>(uniform(name)); };
    ShaderDrawPar par;
    // Attributes can be -1 too, but enabling such an array raises GL_INVALID_VALUE, whereas
    // loading a uniform at -1 is silently ignored.
    par.positionhandle = glGetAttribLocation(program, "Position");
    par.offsetHandle = glGetAttribLocation(program, "Offset");
    par.textureHandle = glGetAttribLocation(program, "SourceColor");
    par.angleHandle = uniform("fAngle");
    par.lineWidthHandle = uniform("fLineWidth");
    par.projectionHandle = uniform("Projection");
    par.modelviewHandle = uniform("Modelview");
    par.mapCenterPointx = uniform("vMapcenPointx");
    par.mapCenterPointy = uniform("vMapcenPointy");
    par.isRollUFO = uniform("IsRollUFO");
    par.ufoAngle = uniformF("fUFOAngle");
    par.fMapScale = uniformF("fMapScale");
    par.fLon_100M = uniformF("fLon_100M");
    par.fLat_100M = uniformF("fLat_100M");
    par.fSinMapAngle = uniformF("fSinMapAngle");
    par.fCosMapAngle = uniformF("fCosMapAngle");
    par.fHeadUpViewHeight = uniformF("fHeadUpViewHeight");
    // Copies of the struct share this one program, and none of them deletes it.
    par.programID = program;
    return par;
}

// The two flags say which optional uniforms to ask for; one not asked for keeps its default of -1.
// A failed build returns the defaults, so programID 0 is the sign of failure.
ShaderDrawPar link(const char* vertex, const char* fragment, bool hasColor, bool hasType, std::string* log) {
    const GLuint program = ProgramShaderBase::compileShaders_fragmentShader(vertex, fragment, log);
    if (program == 0) return ShaderDrawPar{};
    ShaderDrawPar par = commonLocations(program);
    if (hasColor) par.colorHandle = glGetUniformLocation(program, "elementColor");
    if (hasType) par.typeHandle = glGetUniformLocation(program, "iType");
    return par;
}

}  // namespace

ShaderDrawPar PointProgramShader::compileShaders(std::string* log) {
    // The one program with both an element colour and a type uniform.
    return link("PointVertex", "PointFragment", true, true, log);
}

ShaderDrawPar PolygonProgramShader::compileShaders(std::string* log) {
    return link("PolygonVertex", "PolygonFragment", true, false, log);
}

ShaderDrawPar PolylineProgramShader::compileShaders(std::string* log) {
    return link("PolylineVertex", "PolylineFragment", true, false, log);
}

// The patterned line program draws its texture and has no element colour.
ShaderDrawPar LineTextureProgramShader::compileShaders(std::string* log) {
    return link("LineTextureVertex", "LineTextureFragment", false, false, log);
}
