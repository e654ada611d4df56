list(APPEND map_sources
  ${CMAKE_CURRENT_LIST_DIR}/BlockID.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapScreen.cpp ${CMAKE_CURRENT_LIST_DIR}/ViewLibraryGrid.cpp)
