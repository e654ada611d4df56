# The road-network prefetch along a guided route and along the likely road, on networks
# built by hand; the diagnostics' records, and the download reporting to them (with the
# server of store.cmake).
list(APPEND matching_test_sources PrefetchTestEnv.cpp PrefetchRouteTest.cpp PrefetchRoadTest.cpp DebugInfoTest.cpp)
