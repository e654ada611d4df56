# The renderer and its render loop on the main run loop.
pellox_library(pellox_map_render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapGLRender.cpp ${CMAKE_CURRENT_LIST_DIR}/MainLoopTickSource.cpp
  DEPS pellox_map_shader pellox_map_layerdraw)
