# Block grid, block parser, road-network model, the sample city's network and traces.
list(APPEND matching_test_sources GridTest.cpp BlockParseTest.cpp RoadModelTest.cpp CityNetworkTest.cpp
     TraceTest.cpp)
list(APPEND matching_test_deps pellox_engine_geo)
