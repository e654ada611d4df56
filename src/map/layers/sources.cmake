list(APPEND map_sources
  ${CMAKE_CURRENT_LIST_DIR}/PolygonGraphicData.cpp ${CMAKE_CURRENT_LIST_DIR}/PolylineGraphicData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Triangularization.cpp)
