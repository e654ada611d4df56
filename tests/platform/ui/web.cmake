# The web view for plain HTML, and a demo screen drawn and probed as a whole.
list(APPEND ui_test_sources WebViewTest.cpp DemoScreenTest.cpp)
list(APPEND ui_test_env "PELLOX_UI_OUTPUT=${CMAKE_BINARY_DIR}/test-output/ui")
