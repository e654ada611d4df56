# The route request queue and the facade RGServer.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/RGCalcRouteControl.cpp ${CMAKE_CURRENT_LIST_DIR}/RGServer.cpp)
