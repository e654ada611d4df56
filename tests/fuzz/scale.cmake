# Seeds: the style folder of the sources (the scale tables, and other text besides).
pellox_fuzzer(fuzz_scale
  SOURCES ScaleFuzz.cpp
  LIBS pellox_map
  CORPUS ${PROJECT_SOURCE_DIR}/resources/style)
