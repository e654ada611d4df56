pellox_fuzzer(fuzz_text
  SOURCES TextFuzz.cpp
  LIBS pellox_engine_text
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/text)
