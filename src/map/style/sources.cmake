list(APPEND map_sources
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationDrawPara.cpp ${CMAKE_CURRENT_LIST_DIR}/DrawParaInterface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElementDrawPara.cpp ${CMAKE_CURRENT_LIST_DIR}/LinePattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenScaleTable.cpp ${CMAKE_CURRENT_LIST_DIR}/StyleFile.cpp)
