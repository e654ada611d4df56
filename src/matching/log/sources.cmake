# Matching logs: the position log and the input readers, and the log playback client
# with its record stream.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/MmLog.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaybackRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MmlogThread.cpp)
list(APPEND matching_deps pellox_engine_config pellox_engine_os pellox_engine_text pellox_platform_location pellox_platform_foundation)
