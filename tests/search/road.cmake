# The road and intersection searches: request texts, replies, sectors and caches.
list(APPEND search_test_sources RoadSearchTest.cpp)
