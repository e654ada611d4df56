# The route request queue, the facade RGServer and what route drawing reads through it.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/RGCalcRouteControl.cpp ${CMAKE_CURRENT_LIST_DIR}/RGServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteDrawingSource.cpp ${CMAKE_CURRENT_LIST_DIR}/RGServerEeye.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RGServerUserData.cpp)
list(APPEND guide_deps pellox_overlay pellox_userdata)
