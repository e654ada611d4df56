# The area service's JSON reply, seeded with replies shaped by hand.
pellox_fuzzer(fuzz_area_reply
  SOURCES AreaReplyFuzz.cpp ../../src/guide/area/AreaReply.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/area
  DEPENDS pellox_bundle)
