pellox_fuzzer(fuzz_icon
  SOURCES IconFuzz.cpp
  LIBS pellox_engine_icon
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/icon)
