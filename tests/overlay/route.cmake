# Route and track lines, route drawing against a route source of the test's own, and the
# guidance and search-result bubbles; routes drawn into frames of the sample city (with
# the frame fixture of frames.cmake).
list(APPEND overlay_test_sources LineGeometryTest.cpp RouteDrawingTest.cpp GuideBubbleTest.cpp RouteFrameTest.cpp)
