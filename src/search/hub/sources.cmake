# The search hub: its queue and worker, the delegates, the facade, the key part of the
# requests, the replies of the place searches and the kept result lists they share.
find_package(nlohmann_json REQUIRED)
list(APPEND search_sources ${CMAKE_CURRENT_LIST_DIR}/SearchInside.cpp ${CMAKE_CURRENT_LIST_DIR}/SrchServerIF.cpp
     ${CMAKE_CURRENT_LIST_DIR}/SrchKeyAppend.cpp ${CMAKE_CURRENT_LIST_DIR}/SrchReply.cpp
     ${CMAKE_CURRENT_LIST_DIR}/SrchListManager.cpp ${CMAKE_CURRENT_LIST_DIR}/SrchBubbles.cpp)
list(APPEND search_deps pellox_overlay pellox_engine_net pellox_engine_db pellox_engine_config pellox_engine_os
     pellox_platform_foundation nlohmann_json::nlohmann_json)
