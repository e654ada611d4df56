# The map facade: the route fit, the drive-route step states and the forwarding to the map.
list(APPEND overlay_test_sources MapInterfaceTest.cpp)
