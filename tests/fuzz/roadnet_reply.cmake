# The road-network block service's reply splitter, over an in-memory cache; seeded with
# the sample city's block bodies (the fuzzer also wraps each input in a reply).
# The library stands on the channel, its middleware and the foundation on Qt: found, and
# linked, but never run here.
find_package(Qt6 REQUIRED COMPONENTS Core)
pellox_fuzzer(fuzz_roadnet_reply
  SOURCES RoadNetReplyFuzz.cpp
  LIBS pellox_matching
  CORPUS ${PELLOX_SAMPLECITY_DIR}/roadnet_corpus
  DEPENDS pellox_bundle
  LINK -lsqlite3 -lprotobuf -lz -lcrypto -lcurl -lgps -lQt6Core)
