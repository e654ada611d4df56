# The pick-up search: the place tapped on the map.
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/PickUpSrch.cpp)
