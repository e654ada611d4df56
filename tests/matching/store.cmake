# Memory pool, block cache and download, against a reference server that serves the
# sample city's road-network blocks.
set(matching_refserver_dir ${CMAKE_BINARY_DIR}/refserver/matching_store)
pellox_refserver_fixture(matching_refserver ${matching_refserver_dir} SAMPLECITY)
list(APPEND matching_test_sources StoreTestEnv.cpp MemoryPoolTest.cpp CacheTest.cpp ReplyTest.cpp
     DownloadTest.cpp)
list(APPEND matching_test_deps pellox_refserver_control pellox_test_wait pellox_support_edbfixture
     pellox_engine_config)
list(APPEND matching_test_env "PELLOX_REFSERVER_DIR=${matching_refserver_dir}")
list(APPEND matching_test_fixtures matching_refserver)
