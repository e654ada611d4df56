# Text off the main thread: label atlases made on worker threads while the main thread
# measures, lays out and paints the interface's text. Also in the thread-sanitizer build.
list(APPEND map_test_sources LabelsTestEnv.cpp TextThreadsTest.cpp)
list(APPEND map_test_deps pellox_map_labels pellox_engine_icon pellox_platform_ui)
