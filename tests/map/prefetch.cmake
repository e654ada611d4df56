# The map block prefetch: on its own with a thread-less block supply, and on a drive of
# the sample city against the reference server together with the road-network prefetch
# (the server of supply.cmake).
list(APPEND map_test_sources MapPrefetchTest.cpp MapPrefetchDriveTest.cpp)
list(APPEND map_test_deps pellox_map_prefetch pellox_support_prefetch)
