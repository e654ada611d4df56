# Map labels: label items and names along roads, point layers and their atlas, the label
# placement, and the sample city's centre drawn with its labels (its picture goes to
# test-output/labels in the build folder).
list(APPEND map_test_sources
  LabelsTestEnv.cpp LabelItemTest.cpp LabelPlacementTest.cpp PointLayerTest.cpp LabelFrameTest.cpp)
list(APPEND map_test_deps pellox_map_labels)
list(APPEND map_test_env "PELLOX_LABELS_OUTPUT=${CMAKE_BINARY_DIR}/test-output/labels")
