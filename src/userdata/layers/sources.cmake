# What the map's user-data layers read: the stores and the track recorder, registered
# with the layer managers of the overlays.
list(APPEND userdata_sources ${CMAKE_CURRENT_LIST_DIR}/UserDataMapSource.cpp)
list(APPEND userdata_deps pellox_overlay)
