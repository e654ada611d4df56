# The map panel that screens put into their layouts, hosting the shared map container.
list(APPEND overlay_sources ${CMAKE_CURRENT_LIST_DIR}/SDKMap.cpp)
list(APPEND overlay_deps pellox_map_mapview pellox_matching pellox_engine_geo pellox_platform_ui
     pellox_platform_foundation)
