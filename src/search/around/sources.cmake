# The around searches by name, category and activity.
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/MinTypeSearchManger.cpp)
