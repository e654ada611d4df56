# Route request and result records, guide-point records, distance texts.
list(APPEND guide_test_sources RouteRecordsTest.cpp DistanceTextTest.cpp)
