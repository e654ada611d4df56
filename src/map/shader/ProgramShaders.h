// The map's four programs: textured quads (labels, icons, placeholder tiles, bubbles, the
// cursor), areas, solid wide lines and patterned lines. Each links its program from the
// bundle's files and returns its locations; programID 0 (and the reason in *log) when the
// program cannot be made.
#pragma once

#include <string>

#include "map/shader/ProgramShaderBase.h"

class PointProgramShader {
  public:
    static ShaderDrawPar compileShaders(std::string* log = nullptr);
};

class PolygonProgramShader {
  public:
    static ShaderDrawPar compileShaders(std::string* log = nullptr);
};

class PolylineProgramShader : public ProgramShaderBase {
  public:
    static ShaderDrawPar compileShaders(std::string* log = nullptr);
};

class LineTextureProgramShader {
  public:
    static ShaderDrawPar compileShaders(std::string* log = nullptr);
};
