# Bubbles over the map: the bubble views and their factory, the manager of the one open
# bubble, and the container of the map view and the bubble views.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/Actor_HubbleBase.cpp ${CMAKE_CURRENT_LIST_DIR}/Actor_ButtonBlebs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Actor_OtherBlebs.cpp ${CMAKE_CURRENT_LIST_DIR}/BMKAnimateMng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewContainMap.cpp ${CMAKE_CURRENT_LIST_DIR}/BubbleRoom.cpp)
list(APPEND overlay_deps pellox_map_mapview pellox_map_control pellox_map pellox_platform_ui
     pellox_platform_graphics)
