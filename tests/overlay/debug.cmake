# The on-map diagnostics: what a frame draws of the recorded blocks and the GPS trail,
# the label, and blocks in frames of the sample city (the frame fixture of frames.cmake).
list(APPEND overlay_test_sources DebugOverlayTest.cpp)
list(APPEND overlay_test_deps pellox_matching)
