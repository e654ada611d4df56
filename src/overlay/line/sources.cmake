# Lines over the map: the single lines (guide line, measuring line), and the route and
# track lines with their per-level geometry, arrows and line textures.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/BMKSingleLineOverlay.cpp ${CMAKE_CURRENT_LIST_DIR}/BMKLineOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/LineOverlayDraw.cpp)
list(APPEND overlay_deps pellox_map pellox_map_data pellox_map_layerdraw pellox_map_view pellox_engine_geo
     pellox_platform_gl pellox_platform_graphics)
