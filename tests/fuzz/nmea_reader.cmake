# The NMEA reader of the location stand-in, seeded with receiver output and broken lines.
set(location_src ../../src/platform/location)
pellox_fuzzer(fuzz_nmea_reader
  SOURCES NmeaReaderFuzz.cpp ${location_src}/NmeaReader.cpp ${location_src}/Location.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/nmea)
