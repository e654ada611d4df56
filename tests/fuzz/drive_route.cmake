# The drive route reply parser, seeded with the sample city's route replies.
set(guide_src ../../src/guide)
pellox_fuzzer(fuzz_drive_route
  SOURCES DriveRouteFuzz.cpp
          ${guide_src}/parse/DriveParse.cpp ${guide_src}/parse/DriveReplyReader.cpp
          ${guide_src}/route/DriveDataRoute.cpp ${guide_src}/records/RouteCalcInfoStruct.cpp
          ${guide_src}/prompt/DistanceText.cpp
  LIBS pellox_engine_os pellox_engine_geo
  CORPUS ${PELLOX_ROUTES_DIR}/replies
  DEPENDS pellox_samplecity_routes)
