# The drive route reply parser, on replies the sample city's route maker made.
list(APPEND guide_test_sources RouteReplyFiles.cpp DriveParseTest.cpp DriveParseFaultTest.cpp DriveParseThreadTest.cpp)
list(APPEND guide_test_deps pellox_engine_net)
