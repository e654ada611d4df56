# Guidance map items: the junction views' timing, the camera icons, the guide-point bubble,
# the guide line and the thumbnail, and all of them drawn into frames of the sample city
# with the overlay tests' frame fixture (against this binary's reference server); walk and
# bus routes drawn through the route drawing.
find_package(SQLite3 REQUIRED)
list(APPEND guide_test_sources JunctionViewTimingTest.cpp GuideMapItemsTest.cpp GuideMapItemsFrameTest.cpp GuidanceMapItemsTest.cpp
  WalkBusDrawingTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/map/MapTestEnv.cpp ${PROJECT_SOURCE_DIR}/tests/map/SupplyTestEnv.cpp
  ${PROJECT_SOURCE_DIR}/tests/map/ControlTestEnv.cpp ${PROJECT_SOURCE_DIR}/tests/overlay/OverlayTestEnv.cpp
  ${PROJECT_SOURCE_DIR}/tests/overlay/OverlayFrameFixture.cpp)
list(APPEND guide_test_deps pellox_support_mapres pellox_engine_icon pellox_platform_graphics pellox_map_data
  pellox_map_control pellox_refserver_control pellox_support_ui pellox_support_edbfixture SQLite::SQLite3)
list(APPEND guide_test_include_dirs ${PROJECT_SOURCE_DIR}/tests/map ${PROJECT_SOURCE_DIR}/tests/overlay)
list(APPEND guide_test_env "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR}"
  "PELLOX_OVERLAY_OUTPUT=${CMAKE_BINARY_DIR}/test-output/guide")
