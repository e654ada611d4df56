# The matching service: its door and thread, the matching engine with its step, the
# listeners and the last position kept across runs.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/RoadMatchingService.cpp ${CMAKE_CURRENT_LIST_DIR}/RoadMatching.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoadMatchingStep.cpp ${CMAKE_CURRENT_LIST_DIR}/LastPosition.cpp)
list(APPEND matching_deps pellox_engine_settings pellox_engine_geo pellox_engine_os)
