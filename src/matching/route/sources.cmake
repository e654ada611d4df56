# Route matching: the guided route's shape with its virtual car, the road list of the
# route, and the thread that matches the route onto the road network.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/RGRoute.cpp ${CMAKE_CURRENT_LIST_DIR}/RGMatchResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RGRouteMatching.cpp)
