# The one-time migration of a previous version's data folder (the old files written by
# the EDB fixture) into the current stores.
list(APPEND userdata_test_sources MigrationCase.cpp MigrationTest.cpp MigrationTextTest.cpp)
list(APPEND userdata_test_deps pellox_support_edbfixture pellox_support_fulldisk pellox_engine_edb
  pellox_engine_settings)
