// Compiling and linking the map's programs from the bundle's shader files, and loading
// the view uniforms of a frame into the program in use. Main thread, context current.
#pragma once

#include <string>

#include "map/shader/ShaderDrawPar.h"
#include "platform/gl/GLES2.h"

class ProgramShaderBase {
  public:
    // The bundle resource "<name>.glsl" compiled as a shader of the type (GL_VERTEX_SHADER
    // or GL_FRAGMENT_SHADER); 0 when it cannot be read or does not compile, with the
    // reason (the driver's info log) in *log and on the console.
    static GLuint compileShader_withType(const std::string& name, GLenum type, std::string* log = nullptr);
    // Both shaders compiled (vertex, then fragment) and linked; 0 on any failure.
    static GLuint compileShaders_fragmentShader(const std::string& vertexName, const std::string& fragmentName,
                                                std::string* log = nullptr);
    // The view uniforms of the frame, into the program in use.
    static void setShaderDrawPar_drawPar(const ShaderDrawPar& shader, const MapViewDrawPar& view);
};
