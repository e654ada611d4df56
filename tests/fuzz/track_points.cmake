# The points text of stored tracks, as the sync worker receives it from the server.
pellox_fuzzer(fuzz_track_points
  SOURCES TrackPointsFuzz.cpp ../../src/userdata/track/TrackPoints.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/trackpoints)
