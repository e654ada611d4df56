# The drive route request, its text and the fixed prompts, without a server.
list(APPEND guide_test_sources DriveRequestTest.cpp)
list(APPEND guide_test_deps pellox_engine_config pellox_engine_sound)
# The drive route control's queries, without a server.
list(APPEND guide_test_sources DriveRouteQueriesTest.cpp)
