# Overlay base: the record, its bubble item and copy, rounded rectangles, the shared
# popup delegate.
list(APPEND overlay_test_sources OverlayBaseTest.cpp)
