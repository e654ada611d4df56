# Distance texts and the "*" mark of route texts.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/DistanceText.cpp)
