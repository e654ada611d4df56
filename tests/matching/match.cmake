# Candidate search, scoring and selection, drive status: on networks drawn as text and on
# the sample city's traces.
list(APPEND matching_test_sources ExploreTest.cpp ScoringTest.cpp DriveStatusTest.cpp MatchCasesTest.cpp
     MatchQualityTest.cpp)
list(APPEND matching_test_deps pellox_platform_foundation)
