# The on-map diagnostics' records: blocks received and failed per kind of data, and the
# GPS trail. The overlays draw them.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/DebugInfo.cpp ${CMAKE_CURRENT_LIST_DIR}/PreBlockGraphicInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GpsGraphicInfo.cpp)
list(APPEND matching_deps pellox_engine_net)
