# The map view: the interface view that shows the map's frames and owns its gesture
# recognisers and fling.
pellox_library(pellox_map_mapview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BMKMapView.cpp
  DEPS pellox_map_control pellox_map_labels pellox_map_render pellox_platform_ui pellox_platform_gl)
