list(APPEND map_sources
  ${CMAKE_CURRENT_LIST_DIR}/PolygonGraphicData.cpp ${CMAKE_CURRENT_LIST_DIR}/PolylineGraphicData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Triangularization.cpp)
# Drawing the layers: GL calls, kept out of the data library above (which its fuzzer
# builds without GL).
pellox_library(pellox_map_layerdraw
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LayerDraw.cpp
  DEPS pellox_map pellox_map_shader pellox_platform_gl)
