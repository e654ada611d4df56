# Distances and rectangles of route matching and the camera service.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/GuideGeo.cpp)
