# Location input: the location provider and the heading manager over the location
# stand-in, the matching log, the log playback against the playback tool, and all of
# them reaching the matching service; the playback tool and the reference server ending
# with the test process however it ends.
list(APPEND matching_test_sources LocationProviderTest.cpp GyroManageTest.cpp MmLogTest.cpp PlaybackTest.cpp
     PlaybackTool.cpp InputToMatchingTest.cpp HelperServerTest.cpp)
list(APPEND matching_test_deps pellox_support_location pellox_support_net pellox_test_wait pellox_support_edbfixture
     pellox_refserver_control pellox_test_rerun)
