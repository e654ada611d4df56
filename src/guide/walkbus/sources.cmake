# Walk and bus routes: the replies' parsers, the models, the two route controls, and
# their part of the route source that route drawing reads.
list(APPEND guide_sources
  ${CMAKE_CURRENT_LIST_DIR}/WalkBusReply.cpp ${CMAKE_CURRENT_LIST_DIR}/WalkDataParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BusDataParse.cpp ${CMAKE_CURRENT_LIST_DIR}/RouteServiceControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WalkRouteControl.cpp ${CMAKE_CURRENT_LIST_DIR}/BusRouteControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WalkBusRouteSource.cpp)
list(APPEND guide_deps pellox_engine_net pellox_engine_os pellox_platform_foundation pellox_overlay)
