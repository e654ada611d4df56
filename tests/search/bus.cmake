# The bus searches: the packed reply reader, the caches and the request text.
list(APPEND search_test_sources BusReplyTest.cpp)
