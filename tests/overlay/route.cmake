# Route and track lines.
list(APPEND overlay_test_sources LineGeometryTest.cpp)
