# The user-data layers in frames of the sample city (the frame fixture of frames.cmake),
# their items given by a source of the test's own.
list(APPEND overlay_test_sources UserDataLayerFrameTest.cpp)
