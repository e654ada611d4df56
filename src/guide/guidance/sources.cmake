# Guidance: the guidance thread, route matching for guidance, the route guide and its
# guide-point windows, and the drive route as the simulated drive follows it.
list(APPEND guide_sources
  ${CMAKE_CURRENT_LIST_DIR}/UFOInfo.cpp ${CMAKE_CURRENT_LIST_DIR}/GuideClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/RouteMatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteGuide.cpp ${CMAKE_CURRENT_LIST_DIR}/GuideControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatorRouteOfDrive.cpp)
list(APPEND guide_deps pellox_matching pellox_engine_os pellox_userdata)
