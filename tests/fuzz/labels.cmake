# The second pass of the map labels with what it measures and looks up: the map data
# library, the view library's text and icons, the icon file and the 2D layer on Qt.
# Seeds: the sample city's stored records.
# The 2D layer uses Qt; its header folders are found through these targets.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
set(labels_src ../../src/map/labels)
set(view_src ../../src/map/view)
pellox_fuzzer(fuzz_labels
  SOURCES LabelsFuzz.cpp LabelsFuzzUnreached.cpp ${labels_src}/PointPass.cpp ${labels_src}/PointGraphicData.cpp ${labels_src}/PointAtlas.cpp
          ${labels_src}/TxtGraphicData.cpp ${labels_src}/AlongRoadText.cpp
          ${view_src}/ViewLibraryIcons.cpp ${view_src}/ViewLibraryText.cpp ${view_src}/ViewLibraryGeometry.cpp
          ${view_src}/ViewLibraryPixels.cpp ../../src/platform/foundation/Paths.cpp
          ${labels_src}/PointLayerDraw.cpp ../../src/map/data/TextureDataPool.cpp ../../src/map/layers/LayerDraw.cpp
  LIBS pellox_map pellox_support_mapres pellox_engine_icon pellox_platform_graphics
  CORPUS ${PELLOX_SAMPLECITY_DIR}/corpus
  DEPENDS pellox_bundle
  ENV QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
  LINK -lQt6Gui -lQt6Core -lGLESv2)
