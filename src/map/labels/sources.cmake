# Map labels: label items and names along roads, point layers with their atlas, the label
# placement and the second parse pass. A library of its own: it draws text and pictures
# through the 2D layer and uploads with GL, which the map data library keeps clear of.
pellox_library(pellox_map_labels
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TxtGraphicData.cpp ${CMAKE_CURRENT_LIST_DIR}/AlongRoadText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PointGraphicData.cpp ${CMAKE_CURRENT_LIST_DIR}/PointAtlas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PointLayerDraw.cpp ${CMAKE_CURRENT_LIST_DIR}/LabelPlacement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PointPass.cpp ${CMAKE_CURRENT_LIST_DIR}/MapLabelHooks.cpp
  DEPS pellox_map pellox_map_view pellox_map_data pellox_map_layerdraw pellox_platform_graphics
       pellox_platform_gl pellox_platform_foundation pellox_engine_os)
