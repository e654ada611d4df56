# Route request and result records, guide-point records.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/RouteCalcInfoStruct.cpp)
