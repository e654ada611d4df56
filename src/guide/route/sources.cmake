# The drive route model.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/DriveDataRoute.cpp)
