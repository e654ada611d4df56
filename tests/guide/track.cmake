# Track recording fed by guidance: the simulated drive of a sample-city route recorded
# and stored at arrival.
list(APPEND guide_test_sources GuidanceTrackTest.cpp)
list(APPEND guide_test_deps pellox_userdata pellox_support_edbfixture)
