# The user-data server's JSON replies: results, downloads of each category and track
# geometry; seeded with replies shaped like the reference server's favourites service.
pellox_fuzzer(fuzz_sync_reply
  SOURCES SyncReplyFuzz.cpp ../../src/userdata/sync/SyncReplies.cpp ../../src/userdata/sync/SyncItems.cpp
    ../../src/userdata/sync/SyncText.cpp ../../src/userdata/account/AccountReplies.cpp
    ../../src/userdata/account/AccountRecords.cpp ../../src/engine/text/NumberText.cpp
  LIBS pellox_engine_config
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/sync)
