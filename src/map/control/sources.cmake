# The map control: state, frame pipeline, display data and layer drawing, gestures,
# animations and follow modes, the fling queue and the placeholder tile.
pellox_library(pellox_map_control
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BMKMapControl.cpp ${CMAKE_CURRENT_LIST_DIR}/MapFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapDisplayData.cpp ${CMAKE_CURRENT_LIST_DIR}/MapGestures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BMKMapViewScroll.cpp ${CMAKE_CURRENT_LIST_DIR}/MapPlaceholderTile.cpp
  DEPS pellox_map pellox_map_data pellox_map_layerdraw pellox_map_render pellox_map_view pellox_engine_settings pellox_engine_geo)
