# The place searches' JSON replies (name, around, pick-up and long press), seeded with
# replies of the reference server's search services.
pellox_fuzzer(fuzz_search_reply
  SOURCES SearchReplyFuzz.cpp ../../src/search/hub/SrchReply.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/search)
