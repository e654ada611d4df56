# The bubble overlay of search results.
list(APPEND overlay_sources ${CMAKE_CURRENT_LIST_DIR}/BMKSrcOverlay.cpp)
