# The user-data stores (each case on a file of its own), the track recorder, the user-data
# layers over the map (the overlay tests' icon file and font), and guidance feeding the
# recorder on a sample-city route (the guidance tests' drive support).
list(APPEND userdata_test_sources
  ${PROJECT_SOURCE_DIR}/tests/map/MapTestEnv.cpp ${PROJECT_SOURCE_DIR}/tests/overlay/OverlayTestEnv.cpp
  UserStoreCase.cpp RecorderSupport.cpp MarkStoreTest.cpp PeriodTest.cpp CameraTrackStoreTest.cpp RecorderTest.cpp
  LayersTest.cpp StoreThreadsTest.cpp StoreDamageTest.cpp StoreChangesTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/guide/GuidanceSupport.cpp ${PROJECT_SOURCE_DIR}/tests/guide/RouteReplyFiles.cpp
  GuidanceTrackTest.cpp)
# The four kinds of records in one table, and what an edit leaves of their sync state.
list(APPEND userdata_test_sources RecordKinds.cpp EditStateTest.cpp)
list(APPEND userdata_test_deps pellox_support_mapres pellox_support_edbfixture pellox_engine_icon
     pellox_platform_graphics pellox_guide)
list(APPEND userdata_test_env "PELLOX_ROUTES=${PELLOX_ROUTES_DIR}")
