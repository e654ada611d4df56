# The vehicle cursor: start position, titles, wake thresholds, its bubble overlay and
# hand-over between threads; and the cursor in frames of the sample city (the frame
# fixture of frames.cmake).
list(APPEND overlay_test_sources UserLocationTest.cpp CursorFrameTest.cpp)
list(APPEND overlay_test_deps pellox_engine_settings pellox_platform_location)
