# Walk and bus routes: the parsers on the sample city's replies and on replies shaped by
# hand, the controls with a stand-in server, the whole road against a reference server
# that plans on the sample city (their drawing goes with the map items, which draw with
# Mesa).
set(guide_walkbus_refserver_dir ${CMAKE_BINARY_DIR}/refserver/guide_walkbus)
pellox_refserver_fixture(guide_walkbus_refserver ${guide_walkbus_refserver_dir} SAMPLECITY)
list(APPEND guide_test_sources WalkBusCases.cpp WalkParseTest.cpp BusParseTest.cpp WalkBusFaultTest.cpp
     WalkBusControlTest.cpp WalkBusServerTest.cpp)
list(APPEND guide_test_deps pellox_engine_net pellox_engine_config pellox_refserver_control
     pellox_support_edbfixture)
list(APPEND guide_test_env "PELLOX_WALKBUS=${PELLOX_WALKBUS_DIR}"
     "PELLOX_WALKBUS_REFSERVER_DIR=${guide_walkbus_refserver_dir}")
list(APPEND guide_test_fixtures guide_walkbus_refserver)
# The sample city's walk and bus planner and the service built on it.
add_test(NAME samplecity_walkbus_maker
  COMMAND /usr/bin/python3 -m unittest walkbusmaker_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(samplecity_walkbus_maker PROPERTIES
  ENVIRONMENT "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR};PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/samplecity;PYTHONDONTWRITEBYTECODE=1"
  TIMEOUT 300)
