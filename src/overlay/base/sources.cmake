# Overlay base: the bubble overlay record, its bubble item and the shared popup delegate.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/BMKOverlayBase.cpp ${CMAKE_CURRENT_LIST_DIR}/BMKPoiOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BMKOverlayDelegate.cpp)
# atomic: clang 14 compiles the overlay's std::atomic<GeoLocation> (8 bytes, aligned to 4) to
# calls into libatomic.
list(APPEND overlay_deps pellox_map pellox_map_labels pellox_map_view pellox_platform_graphics atomic)
