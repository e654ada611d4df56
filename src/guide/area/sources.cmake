# The area announcement: the area thread, the area service's reply and the database "AreaInf".
find_package(nlohmann_json REQUIRED)
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/AreaGuide.cpp ${CMAKE_CURRENT_LIST_DIR}/AreaReply.cpp
     ${CMAKE_CURRENT_LIST_DIR}/AreaGuideInstance.cpp)
list(APPEND guide_deps pellox_engine_db pellox_engine_net pellox_engine_os pellox_engine_config pellox_matching
     nlohmann_json::nlohmann_json)
