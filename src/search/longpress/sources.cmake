# The long-press lookup: what lies at a point pressed on the map, on a thread of its own.
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/LongPressSrcControl.cpp
     ${CMAKE_CURRENT_LIST_DIR}/BMKLongPressSRCOverlay.cpp)
list(APPEND search_deps pellox_map pellox_guide)
