# The popup record of the current selection.
list(APPEND overlay_sources ${CMAKE_CURRENT_LIST_DIR}/BMKPopupOverlay.cpp)
list(APPEND overlay_deps pellox_map_labels)
