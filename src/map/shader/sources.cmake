# Shader programs and line textures, on the GL stand-in and the bundle's shader files.
pellox_library(pellox_map_shader
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProgramShaderBase.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramShaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineTextureMng.cpp
  DEPS pellox_map_view pellox_platform_gl pellox_platform_foundation pellox_engine_os)
