# The search input and city histories in "SrchDB".
list(APPEND search_test_sources HistoryTest.cpp)
