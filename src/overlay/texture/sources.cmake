# Overlay texture atlases: the shared packing and layout of every icon family's atlas,
# and the atlas of the measuring line's nodes.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/TextureMngBase.cpp ${CMAKE_CURRENT_LIST_DIR}/BMKOverlayTextureMng.cpp)
list(APPEND overlay_deps pellox_map_labels pellox_platform_graphics)
