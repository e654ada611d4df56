list(APPEND map_sources
  ${CMAKE_CURRENT_LIST_DIR}/ElementData.cpp ${CMAKE_CURRENT_LIST_DIR}/MapBlockRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapViewDataParse.cpp)
