# Only the URL coding of the net library: the rest stands on Qt, curl and the channel.
pellox_fuzzer(fuzz_url
  SOURCES UrlFuzz.cpp ../../src/engine/net/URLEnCode.cpp ../../src/engine/text/NumberText.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/url)
