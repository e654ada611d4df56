# Overlays drawn into real frames of the sample city: the map tests' frame fixture (block
# supply, reference server, renderer and map control) serves here too, with a reference
# server of this binary's own.
find_package(SQLite3 REQUIRED)
set(overlay_refserver_dir ${CMAKE_BINARY_DIR}/refserver/overlay)
pellox_refserver_fixture(overlay_refserver ${overlay_refserver_dir} SAMPLECITY)
list(APPEND overlay_test_sources
  ${PROJECT_SOURCE_DIR}/tests/map/SupplyTestEnv.cpp ${PROJECT_SOURCE_DIR}/tests/map/ControlTestEnv.cpp
  OverlayFrameFixture.cpp OverlayFrameTest.cpp)
list(APPEND overlay_test_deps pellox_map_data pellox_map_control pellox_refserver_control pellox_test_wait
     pellox_support_ui pellox_support_edbfixture SQLite::SQLite3)
list(APPEND overlay_test_env "PELLOX_REFSERVER_DIR=${overlay_refserver_dir}"
     "PELLOX_OVERLAY_OUTPUT=${CMAKE_BINARY_DIR}/test-output/overlay")
list(APPEND overlay_test_fixtures overlay_refserver)
# A still map: nothing drawn while nothing changes, each change of what it shows drawn at
# the display link's next tick.
list(APPEND overlay_test_sources StillMapFrameTest.cpp)
