# The splitter and the block stores of the block supply, without its threads, network and GL.
# Seeds: the sample city's stored records, each also a reply of one block.
# The splitter reports to the matching diagnostics records, whose library stands on the
# foundation on Qt: found and linked, never run here.
find_package(Qt6 REQUIRED COMPONENTS Core)
set(map_data_src ../../src/map/data)
pellox_fuzzer(fuzz_block_reply
  SOURCES BlockReplyFuzz.cpp ${map_data_src}/BlockReply.cpp ${map_data_src}/SqliteDataPool.cpp
  LIBS pellox_map pellox_engine_db pellox_matching
  CORPUS ${PELLOX_SAMPLECITY_DIR}/corpus
  DEPENDS pellox_bundle
  LINK -lsqlite3 -lprotobuf -lz -lcrypto -lcurl -lgps -lQt6Core)
