# Single lines and the camera overlay.
list(APPEND overlay_test_sources LineAndEeyeTest.cpp)
