# The manoeuvre panel's timing and the speed-limit points ahead.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/SimpleGuideTiming.cpp ${CMAKE_CURRENT_LIST_DIR}/LimitSpeedPosList.cpp)
