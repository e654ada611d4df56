# The camera block and reply parser, seeded with replies of the sample city's camera blocks.
pellox_fuzzer(fuzz_eeye_block
  SOURCES EeyeBlockFuzz.cpp ../../src/guide/eeye/RG_DataParse.cpp
  CORPUS ${PELLOX_SAMPLECITY_DIR}/eeye_corpus
  DEPENDS pellox_bundle)
