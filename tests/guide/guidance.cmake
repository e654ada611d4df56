# Guidance: the guidance thread, route matching for guidance, the route guide and the
# demo drive on a hand clock, on the sample city's routes; against the reference server
# the reroute and the stop.
list(APPEND guide_test_sources GuidanceSupport.cpp GuidanceDriveTest.cpp DemoSwitchTest.cpp RouteMatchCasesTest.cpp
     GuidanceServerTest.cpp)
