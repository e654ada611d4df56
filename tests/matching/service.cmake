# The matching service, the position estimate and route matching: on networks drawn as
# text with stores of the test's own, and on the sample city's traces.
list(APPEND matching_test_sources ServiceTestEnv.cpp EstimateTest.cpp ServiceTest.cpp)
list(APPEND matching_test_deps pellox_support_edbfixture pellox_engine_settings pellox_test_wait)
