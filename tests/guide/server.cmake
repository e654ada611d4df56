# Drive route calculation, the request queue and the facade against a reference server
# that plans on the sample city.
set(guide_refserver_dir ${CMAKE_BINARY_DIR}/refserver/guide)
pellox_refserver_fixture(guide_refserver ${guide_refserver_dir} SAMPLECITY)
list(APPEND guide_test_sources DriveRouteServerSupport.cpp DriveRouteServerTest.cpp)
list(APPEND guide_test_deps pellox_refserver_control pellox_engine_config pellox_platform_foundation)
list(APPEND guide_test_env "PELLOX_REFSERVER_DIR=${guide_refserver_dir}")
list(APPEND guide_test_fixtures guide_refserver)
add_test(NAME refserver_drive_route
  COMMAND /usr/bin/python3 -m unittest driveroute_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(refserver_drive_route PROPERTIES
  ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/samplecity;PYTHONDONTWRITEBYTECODE=1" TIMEOUT 60)
