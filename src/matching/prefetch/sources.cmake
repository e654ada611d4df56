# The road-network prefetch: along the guided route and along the likely road, on its
# own thread, and what it tells the map's prefetch.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/PrefetchBlockID.cpp ${CMAKE_CURRENT_LIST_DIR}/PrefetchDistances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataPrefetch.cpp ${CMAKE_CURRENT_LIST_DIR}/DataPrefetchRoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataPrefetchService.cpp)
list(APPEND matching_deps pellox_engine_os)
