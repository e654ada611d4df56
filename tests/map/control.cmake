# The map control and the map view: state, frames of the sample city, display data,
# gestures and animations.
list(APPEND map_test_sources ControlTestEnv.cpp MapFrameTest.cpp MapControlTest.cpp MapDisplayDataTest.cpp MapViewTest.cpp)
list(APPEND map_test_deps pellox_map_control pellox_map_mapview pellox_support_ui)
