# The record stream of the log playback, seeded with records as the playback tool sends them.
pellox_fuzzer(fuzz_playback_records
  SOURCES PlaybackRecordsFuzz.cpp ../../src/matching/log/PlaybackRecords.cpp ../../src/platform/location/Location.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/playback)
