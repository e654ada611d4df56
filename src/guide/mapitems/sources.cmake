# Guidance map items: camera icons, enlarged junction views' timing, the guide-point
# bubble, the guide line and the thumbnail of the route ahead.
list(APPEND guide_sources
  ${CMAKE_CURRENT_LIST_DIR}/JunctionViewTiming.cpp ${CMAKE_CURRENT_LIST_DIR}/GuideEeyeIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuidePointItems.cpp)
list(APPEND guide_deps pellox_overlay pellox_platform_foundation)
