# The code tables, the start picture and the data-version check against the reference
# server's version, code and start-picture services on the sample city's tables.
set(search_codes_refserver_dir ${CMAKE_BINARY_DIR}/refserver/search_codes)
pellox_refserver_fixture(search_codes_refserver ${search_codes_refserver_dir} SAMPLECITY)
find_package(SQLite3 REQUIRED)
list(APPEND search_test_sources CodeTableCase.cpp CodeTableLookupTest.cpp CodeTableUpdateTest.cpp
     CodeTableAroundTest.cpp StartPictureTest.cpp VersionCheckTest.cpp)
list(APPEND search_test_deps pellox_engine_net pellox_engine_config pellox_engine_settings pellox_refserver_control
     pellox_support_edbfixture SQLite::SQLite3)
list(APPEND search_test_env "PELLOX_CODES_REFSERVER_DIR=${search_codes_refserver_dir}"
     "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR}")
list(APPEND search_test_fixtures search_codes_refserver)
