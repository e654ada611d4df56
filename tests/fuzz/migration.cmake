# The previous version's marker, time and track texts that the migration reads.
pellox_fuzzer(fuzz_migration
  SOURCES MigrationFuzz.cpp ../../src/userdata/migrate/MigrationText.cpp ../../src/userdata/track/TrackPoints.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/migration)
