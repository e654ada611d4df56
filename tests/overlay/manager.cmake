# The overlay manager: its groups and popup record, and the hit tests.
list(APPEND overlay_test_sources OverlayMngTest.cpp HitTestTest.cpp)
