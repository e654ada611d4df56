# Lines over the map: the single lines (guide line, measuring line), and the interface
# the line pass draws route and track lines through.
list(APPEND overlay_sources ${CMAKE_CURRENT_LIST_DIR}/BMKSingleLineOverlay.cpp)
list(APPEND overlay_deps pellox_map pellox_map_layerdraw pellox_platform_gl)
