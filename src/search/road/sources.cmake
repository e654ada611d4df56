# The road search and the intersection search, on JSON services.
find_package(nlohmann_json REQUIRED)
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/RoadSearchManger.cpp
     ${CMAKE_CURRENT_LIST_DIR}/IntersectionSearchManger.cpp ${CMAKE_CURRENT_LIST_DIR}/RoadReply.cpp
     ${CMAKE_CURRENT_LIST_DIR}/IntersectionBubbles.cpp)
list(APPEND search_deps nlohmann_json::nlohmann_json)
