# Cloud sync: automatic login, the account-manager store, the codec and the worker,
# against the reference server's account and favourites services over HTTPS, with two
# device folders on one account.
list(APPEND userdata_test_sources
  sync/SyncCase.cpp sync/LoginTest.cpp sync/CodecTest.cpp sync/TwoDeviceTest.cpp sync/WorkerTest.cpp
  sync/RenewalRaceTest.cpp sync/FirstSendTest.cpp)
list(APPEND userdata_test_deps pellox_platform_foundation)
