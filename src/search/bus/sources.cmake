# The bus searches: stops, lines and the detail of one line, from a packed binary reply.
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/BusSearchManger.cpp ${CMAKE_CURRENT_LIST_DIR}/BusReplyReader.cpp
     ${CMAKE_CURRENT_LIST_DIR}/SrchFetch.cpp ${CMAKE_CURRENT_LIST_DIR}/BusBubbles.cpp)
