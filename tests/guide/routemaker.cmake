# The route maker of the sample city (tools/samplecity): routing rules and reply layout.
add_test(NAME samplecity_route_maker
  COMMAND /usr/bin/python3 -m unittest routemaker_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(samplecity_route_maker PROPERTIES
  ENVIRONMENT "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR};PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/samplecity;PYTHONDONTWRITEBYTECODE=1"
  TIMEOUT 300)
