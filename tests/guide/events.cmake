# Guidance event delegates and the UI event bridge.
list(APPEND guide_test_sources RGDelegateTest.cpp)
