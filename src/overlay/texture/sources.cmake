# Overlay texture atlases: the shared packing and layout of every icon family's atlas,
# the atlas of the measuring line's nodes, and the guidance and search-result atlases
# whose bubbles stand on their anchors.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/TextureMngBase.cpp ${CMAKE_CURRENT_LIST_DIR}/BMKOverlayTextureMng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandingBubbleAtlas.cpp ${CMAKE_CURRENT_LIST_DIR}/RGTextureMng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SrcTextureMng.cpp)
list(APPEND overlay_deps pellox_map_labels pellox_platform_graphics)
