# Location input: the location provider with its filters and timers, and the heading
# manager, over the platform's location service.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/LocationProvider.cpp ${CMAKE_CURRENT_LIST_DIR}/GyroManage.cpp)
list(APPEND matching_deps pellox_platform_location pellox_platform_foundation pellox_engine_settings)
