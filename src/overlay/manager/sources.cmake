# The overlay manager: its groups, the popup record, the draw passes, the hit tests, and
# its attachment to the map control's frame and taps.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/BMKOverlayMng.cpp ${CMAKE_CURRENT_LIST_DIR}/OverlayDrawPasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayHitTest.cpp ${CMAKE_CURRENT_LIST_DIR}/OverlayMapHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayThread.cpp)
list(APPEND overlay_deps pellox_map pellox_map_control pellox_map_labels pellox_map_shader pellox_map_view
     pellox_platform_foundation pellox_platform_gl)
