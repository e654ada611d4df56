# Seeds: the style folder of the sources.
pellox_fuzzer(fuzz_style
  SOURCES StyleFuzz.cpp
  LIBS pellox_map
  CORPUS ${PROJECT_SOURCE_DIR}/resources/style)
