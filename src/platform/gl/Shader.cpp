/*
 * Turns GLSL source into shaders, and pairs of shaders into programs, each handed back as a GL
 * name with the driver's log. Compiling and linking follow one order: create the object, let the
 * driver work, ask for the status, then fetch the log before a failed object is deleted, since the
 * log goes with it. Where the driver fails silently a fixed line stands in, so a failed build has
 * a log.
 */
#include "platform/gl/Shader.h"

#include <vector>

namespace pellox::gl {
namespace {

template <typename GetIv, typename GetLog>
std::string infoLog(GLuint name, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(name, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in this length, so 1 is an empty log just as 0 is none.
    if (length <= 1) return {};
    std::vector<char> text(static_cast<size_t>(length));
    GLsizei written = 0;
    getLog(name, length, &written, text.data());
    // The count written leaves the terminator out: a length of 6 gives a string of 5.
    return std::string(text.data(), static_cast<size_t>(std::max(0, written)));
}

}  // namespace

ShaderBuild compileShader(GLenum type, const std::string& source) {
    ShaderBuild out;
    if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) {
        out.log = "not a shader type";
        return out;
    }
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        out.log = "cannot create a shader (no current context?)";
        return out;
    }
    const GLchar* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    out.log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    if (status != GL_TRUE) {
        glDeleteShader(shader);
        if (out.log.empty()) out.log = "the shader does not compile";
        return out;
    }
    out.name = shader;
    return out;
}

ShaderBuild linkProgram(GLuint vertexShader, GLuint fragmentShader) {
    ShaderBuild out;
    const GLuint program = glCreateProgram();
    if (program == 0) {
        out.log = "cannot create a program (no current context?)";
        return out;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    out.log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    if (status != GL_TRUE) {
        // Deleting the program also detaches both shaders.
        glDeleteProgram(program);
        if (out.log.empty()) out.log = "the program does not link";
        return out;
    }
    out.name = program;
    return out;
}

}  // namespace pellox::gl
