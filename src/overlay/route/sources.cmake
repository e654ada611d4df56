# Route drawing: the route overlay kinds and their switches, drive routes with their
# shapes, and the guidance bubbles; the routes come through the route source.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/RGGraphicDataControl.cpp ${CMAKE_CURRENT_LIST_DIR}/RGRouteBubbles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BMKRGOverlay.cpp)
list(APPEND overlay_deps pellox_map_control pellox_map_labels)
