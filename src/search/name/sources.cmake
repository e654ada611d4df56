# The name search.
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/NameSearchManger.cpp)
