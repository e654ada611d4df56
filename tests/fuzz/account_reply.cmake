# The account services' JSON replies: tokens, profile, and the default code and message;
# seeded with replies shaped like the reference account server's.
pellox_fuzzer(fuzz_account_reply
  SOURCES AccountReplyFuzz.cpp ../../src/userdata/account/AccountReplies.cpp
    ../../src/userdata/account/AccountRecords.cpp ../../src/engine/text/NumberText.cpp
  LIBS pellox_engine_config
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/account)
