# The splitter and the block stores of the block supply, without its threads, network and GL.
# Seeds: the sample city's stored records, each also a reply of one block.
set(map_data_src ../../src/map/data)
pellox_fuzzer(fuzz_block_reply
  SOURCES BlockReplyFuzz.cpp ${map_data_src}/BlockReply.cpp ${map_data_src}/SqliteDataPool.cpp
          ../../src/engine/net/ChunkStruct.cpp
  LIBS pellox_map pellox_engine_db pellox_matching
  CORPUS ${PELLOX_SAMPLECITY_DIR}/corpus
  DEPENDS pellox_bundle
  SECONDS 10
  LINK -lsqlite3)
