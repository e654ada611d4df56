# The search input histories and the city-choice histories, tables of "SrchDB".
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/SrchHistory.cpp)
