# The road-network block parser and model, seeded with the sample city's blocks. Only the
# network sources and the pool: the stores stand on SQLite and the socket channel.
file(GLOB roadnet_fuzz_sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/src/matching/network/*.cpp ${PROJECT_SOURCE_DIR}/src/matching/store/MemoryData.cpp)
pellox_fuzzer(fuzz_roadnet_block
  SOURCES RoadNetBlockFuzz.cpp ${roadnet_fuzz_sources}
  LIBS pellox_engine_geo
  CORPUS ${PELLOX_SAMPLECITY_DIR}/roadnet_corpus
  DEPENDS pellox_bundle)
