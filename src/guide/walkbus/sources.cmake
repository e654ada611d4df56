# Walk and bus routes: the replies' parsers, the models and the two route controls.
list(APPEND guide_sources
  ${CMAKE_CURRENT_LIST_DIR}/WalkBusReply.cpp ${CMAKE_CURRENT_LIST_DIR}/WalkDataParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BusDataParse.cpp ${CMAKE_CURRENT_LIST_DIR}/RouteServiceControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WalkRouteControl.cpp ${CMAKE_CURRENT_LIST_DIR}/BusRouteControl.cpp)
list(APPEND guide_deps pellox_engine_net pellox_engine_os pellox_platform_foundation)
