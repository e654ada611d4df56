# Matching a fix to the road network: candidate search, scoring and selection, drive status.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/ExplorNode.cpp ${CMAKE_CURRENT_LIST_DIR}/Explore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchRecords.cpp ${CMAKE_CURRENT_LIST_DIR}/MapMatchModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixMatching.cpp ${CMAKE_CURRENT_LIST_DIR}/DriveStatus.cpp)
list(APPEND matching_deps pellox_platform_foundation)
