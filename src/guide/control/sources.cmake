# The drive route control: calculation, outcome, reroute retries and the route queries.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/DriveRouteControl.cpp ${CMAKE_CURRENT_LIST_DIR}/DriveRouteQueries.cpp)
list(APPEND guide_deps pellox_overlay pellox_platform_foundation)
