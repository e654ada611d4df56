# The walk and bus route reply parsers, seeded with the sample city's walk and bus replies.
set(guide_src ../../src/guide)
pellox_fuzzer(fuzz_walkbus_route
  SOURCES WalkBusRouteFuzz.cpp
          ${guide_src}/walkbus/WalkBusReply.cpp ${guide_src}/walkbus/WalkDataParse.cpp
          ${guide_src}/walkbus/BusDataParse.cpp
  LIBS pellox_engine_geo
  CORPUS ${PELLOX_WALKBUS_DIR}/replies
  DEPENDS pellox_samplecity_walkbus)
