# The place searches (hub, name, around, pick-up, long press) against a reference server
# that answers from the sample city's places.
set(search_refserver_dir ${CMAKE_BINARY_DIR}/refserver/search)
pellox_refserver_fixture(search_refserver ${search_refserver_dir} SAMPLECITY)
list(APPEND search_test_sources SrchReplyTest.cpp SearchServerCase.cpp NameSearchTest.cpp SearchHubTest.cpp
     AroundPickUpTest.cpp LongPressTest.cpp)
list(APPEND search_test_deps pellox_engine_net pellox_engine_config pellox_refserver_control pellox_support_edbfixture
     pellox_platform_foundation)
list(APPEND search_test_env "PELLOX_SEARCH_REFSERVER_DIR=${search_refserver_dir}"
     "PELLOX_PLACES=${PELLOX_SAMPLECITY_DIR}/places.json")
list(APPEND search_test_fixtures search_refserver)
# What the around searches find near the centre reads like a real city.
add_test(NAME samplecity_places_maker
  COMMAND /usr/bin/python3 -m unittest placesmaker_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(samplecity_places_maker PROPERTIES
  ENVIRONMENT "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR};PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/samplecity;PYTHONDONTWRITEBYTECODE=1"
  TIMEOUT 120)
