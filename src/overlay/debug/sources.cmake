# The on-map diagnostics of downloads and GPS, drawn in the map's frame from map
# matching's records, and their attachment to a map.
list(APPEND overlay_sources ${CMAKE_CURRENT_LIST_DIR}/DebugInfoDraw.cpp)
list(APPEND overlay_deps pellox_map_control pellox_map_layerdraw pellox_matching pellox_engine_common
     pellox_engine_net pellox_platform_ui pellox_platform_gl)
