pellox_fuzzer(fuzz_config
  SOURCES ConfigFuzz.cpp
  LIBS pellox_engine_config
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/config)
