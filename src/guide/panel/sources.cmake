# The manoeuvre panel's timing.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/SimpleGuideTiming.cpp)
