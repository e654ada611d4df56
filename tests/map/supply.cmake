# Block supply: memory pools, stores, parse and download threads, against a reference
# server that serves the sample city's blocks.
set(map_supply_refserver_dir ${CMAKE_BINARY_DIR}/refserver/map_supply)
pellox_refserver_fixture(map_supply_refserver ${map_supply_refserver_dir} SAMPLECITY)
list(APPEND map_test_sources
  SupplyTestEnv.cpp MemoryPoolTest.cpp BlockStoreTest.cpp BlockReplyTest.cpp ParseQueueTest.cpp
  DownloadTest.cpp DownloadFailureTest.cpp SupplyTest.cpp SupplyThreadTest.cpp TexturePoolTest.cpp)
list(APPEND map_test_deps pellox_map_data pellox_map_labels pellox_refserver_control pellox_test_wait
  pellox_support_fulldisk)
list(APPEND map_test_env "PELLOX_REFSERVER_DIR=${map_supply_refserver_dir}")
list(APPEND map_test_fixtures map_supply_refserver)
