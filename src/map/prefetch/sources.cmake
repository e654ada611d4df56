# The map block prefetch: the blocks of the road ahead that map matching reports, asked
# for before the view reaches them.
pellox_library(pellox_map_prefetch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapDataPrefetchMng.cpp
  DEPS pellox_map pellox_map_data pellox_matching)
