pellox_fuzzer(fuzz_map_block
  SOURCES MapBlockFuzz.cpp
  LIBS pellox_map pellox_support_mapres
  CORPUS ${PELLOX_SAMPLECITY_DIR}/corpus
  DEPENDS pellox_bundle)
