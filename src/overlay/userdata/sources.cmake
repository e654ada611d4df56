# The user-data layers over the map: the layer manager, the list-stepping manager,
# their bubble overlays and their atlas.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/BMKUserDataOverlay.cpp ${CMAKE_CURRENT_LIST_DIR}/UserDataTextureManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataOverlayMaker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapLayerManager.cpp ${CMAKE_CURRENT_LIST_DIR}/UserDataOpenMap.cpp)
list(APPEND overlay_deps pellox_engine_settings pellox_platform_foundation)
