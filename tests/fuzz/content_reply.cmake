# The content services' replies: messages, notices, feedback, ads, app pages, contact
# values, and the picture check; seeded with replies shaped like the sample city's.
pellox_fuzzer(fuzz_content_reply
  SOURCES ContentReplyFuzz.cpp ../../src/userdata/content/ContentReplies.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/content
  DEPENDS pellox_bundle)
