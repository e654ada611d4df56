// Shader programs from GLSL ES source text: compile and link with the driver's info log.
#pragma once

#include <string>

#include "platform/gl/GLES2.h"

namespace pellox::gl {

struct ShaderBuild {
    GLuint name = 0;  // 0 on failure
    std::string log;  // the info log; on failure at least a line saying what failed
    bool ok() const { return name != 0; }
};

// A compiled shader of the type (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER); on failure the
// shader is deleted. Needs a current context.
ShaderBuild compileShader(GLenum type, const std::string& source);
// A program linked from the two shaders (which stay owned by the caller); on failure the
// program is deleted.
ShaderBuild linkProgram(GLuint vertexShader, GLuint fragmentShader);

}  // namespace pellox::gl
