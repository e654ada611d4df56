# The block stores read back and parsed, without the supply's threads, network and GL.
# Seeds: the sample city's stored records.
pellox_fuzzer(fuzz_block_rows
  SOURCES BlockRowsFuzz.cpp ../../src/map/data/SqliteDataPool.cpp ../../src/engine/net/ChunkStruct.cpp
  LIBS pellox_map pellox_engine_db
  CORPUS ${PELLOX_SAMPLECITY_DIR}/corpus
  DEPENDS pellox_bundle
  LINK -lsqlite3)
