# Cloud sync: automatic login, the account-manager store, the codec and the worker,
# against the reference server's account and favourites services over HTTPS, with two
# device folders on one account.
list(APPEND userdata_test_sources
  sync/SyncCase.cpp sync/LoginTest.cpp sync/CodecTest.cpp sync/TwoDeviceTest.cpp sync/WorkerTest.cpp
  sync/RenewalRaceTest.cpp sync/FirstSendTest.cpp)
list(APPEND userdata_test_deps pellox_platform_foundation)
# The seeded random run over two devices and the server: a driver (a case per seed, each
# its own shard) and the device program it starts twice, each device a process on a data
# folder of its own, so that a restart is a new start and a kill leaves the stores as a
# crash leaves them. PELLOX_SYNC_SEED, PELLOX_SYNC_RUNS and PELLOX_SYNC_STEPS in the
# environment take the place of the fixed seeds.
add_executable(pellox_sync_device sync/SyncDevice.cpp)
target_include_directories(pellox_sync_device PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(pellox_sync_device PRIVATE pellox_userdata pellox_platform_life nlohmann_json::nlohmann_json)
target_link_options(pellox_sync_device PRIVATE -no-pie)
pellox_test(test_sync_converge
  SOURCES sync/ConvergeTest.cpp
  DEPS pellox_refserver_control pellox_support_edbfixture nlohmann_json::nlohmann_json
  FIXTURES userdata_content_refserver
  ENV "PELLOX_CONTENT_REFSERVER_DIR=${userdata_content_refserver_dir}" "PELLOX_SYNC_DEVICE=$<TARGET_FILE:pellox_sync_device>"
  SHARDS 5)
add_dependencies(test_sync_converge pellox_sync_device)
# The server those runs stop and start again: refused while stopped, its ports its own
# throughout, beside other sockets and connections wanting ports.
add_test(NAME refserver_restart
  COMMAND /usr/bin/python3 -m unittest refserver_restart_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(refserver_restart PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1" TIMEOUT 120)
