# The vehicle cursor: the own position from map matching, its bubble overlay, its
# drawing in the map's frame, and its attachment to a map.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/UserLocation.cpp ${CMAKE_CURRENT_LIST_DIR}/UserLocationDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserLocationHooks.cpp)
list(APPEND overlay_deps pellox_map_control pellox_map_render pellox_map_layerdraw pellox_engine_settings
     pellox_matching pellox_platform_foundation pellox_platform_graphics pellox_platform_gl)
