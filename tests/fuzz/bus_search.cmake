# The bus searches' packed replies, seeded with line, stop and detail replies.
pellox_fuzzer(fuzz_bus_search
  SOURCES BusSearchFuzz.cpp ../../src/search/bus/BusReplyReader.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/bus)
