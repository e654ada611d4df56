# Speed cameras and the area announcement: the block parser, the cache and the store
# without the server, the warnings on cameras placed by hand, and both services of the
# reference server on the sample city's cameras and administrative areas.
set(guide_eeye_refserver_dir ${CMAKE_BINARY_DIR}/refserver/guide_eeye)
pellox_refserver_fixture(guide_eeye_refserver ${guide_eeye_refserver_dir} SAMPLECITY)
find_package(SQLite3 REQUIRED)
list(APPEND guide_test_sources EeyeStoreTest.cpp EeyeDrive.cpp EeyeServerCase.cpp EeyeWarningTest.cpp EeyeServerTest.cpp
     AreaGuideTest.cpp)
list(APPEND guide_test_deps pellox_engine_net pellox_engine_config pellox_refserver_control
     pellox_support_edbfixture SQLite::SQLite3)
list(APPEND guide_test_env "PELLOX_EEYE_REFSERVER_DIR=${guide_eeye_refserver_dir}"
     "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR}")
list(APPEND guide_test_fixtures guide_eeye_refserver)
# The sample city's cameras and administrative areas.
add_test(NAME samplecity_eeye_maker
  COMMAND /usr/bin/python3 -m unittest eeyemaker_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(samplecity_eeye_maker PROPERTIES
  ENVIRONMENT "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR};PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/samplecity;PYTHONDONTWRITEBYTECODE=1"
  TIMEOUT 300)
