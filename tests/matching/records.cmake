# Position records, parameters, geodesic helpers and the association list.
list(APPEND matching_test_sources RecordsTest.cpp GeoHelperTest.cpp)
