# The report loop of the gpsd receiver, seeded with the daemon's JSON and broken lines.
set(location_src ../../src/platform/location)
pellox_fuzzer(fuzz_gpsd_reports
  SOURCES GpsdReportsFuzz.cpp ${location_src}/GpsdReports.cpp ${location_src}/NmeaReader.cpp ${location_src}/Location.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/gpsd)
