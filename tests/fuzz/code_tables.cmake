# The code services' replies (region and category trees, start picture) and both forms of
# "version.txt", seeded with small replies shaped by hand.
set(search_src ../../src/search)
pellox_fuzzer(fuzz_code_tables
  SOURCES CodeTablesFuzz.cpp ${search_src}/codetables/CodeTableImport.cpp ${search_src}/codetables/CodeTableJson.cpp
          ${search_src}/version/VersionFiles.cpp
  LIBS pellox_engine_db
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/codes
  LINK -lsqlite3)
