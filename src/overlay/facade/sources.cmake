# The map facade: MapInterface with the route fit, the drive-route steps on the map, and
# the attachment of overlays, cursor and facade to a map.
list(APPEND overlay_sources
  ${CMAKE_CURRENT_LIST_DIR}/MapInterface.cpp ${CMAKE_CURRENT_LIST_DIR}/MapRouteFit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOpenMap.cpp ${CMAKE_CURRENT_LIST_DIR}/MapFacadeAttach.cpp)
list(APPEND overlay_deps pellox_map_control pellox_map_data pellox_map pellox_map_prefetch pellox_matching)
