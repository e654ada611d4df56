# The camera overlay that guidance shows for the cameras ahead.
list(APPEND overlay_sources ${CMAKE_CURRENT_LIST_DIR}/BMKEeyeOverlay.cpp)
