# The drive route model and its growing lists.
list(APPEND guide_test_sources AppendListTest.cpp DriveDataRouteTest.cpp)
