# Stored tracks and the recorder of the driven track.
list(APPEND userdata_sources
  ${CMAKE_CURRENT_LIST_DIR}/TrackPoints.cpp ${CMAKE_CURRENT_LIST_DIR}/UserDataTrackManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackNodeControl.cpp)
list(APPEND userdata_deps pellox_engine_os pellox_engine_geo pellox_overlay pellox_platform_foundation)
