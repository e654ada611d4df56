# The bus, road and intersection searches against the reference server, which answers from
# the sample city's bus lines, stops, roads and junctions (the server fixture is the place
# searches'); and what every search manager keeps changing only with its hand-over.
list(APPEND search_test_sources BusSearchServerTest.cpp RoadSearchServerTest.cpp HandOverTest.cpp)
list(APPEND search_test_env "PELLOX_BUSSEARCH=${PELLOX_SAMPLECITY_DIR}/bussearch.json"
     "PELLOX_ROADSEARCH=${PELLOX_SAMPLECITY_DIR}/roadsearch.json")
