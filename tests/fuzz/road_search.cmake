# The road and intersection searches' JSON replies.
pellox_fuzzer(fuzz_road_search
  SOURCES RoadSearchFuzz.cpp ../../src/search/road/RoadReply.cpp ../../src/search/hub/SrchReply.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/road)
