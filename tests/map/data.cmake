# Block grid, block parser, style tables, area and line layers, the bundle's store.
list(APPEND map_test_sources GridTest.cpp StyleTest.cpp BlockParseTest.cpp LayersTest.cpp StoreTest.cpp)
