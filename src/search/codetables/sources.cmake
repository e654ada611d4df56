# The reference database "citycode": its two shared connections, the region and category
# code tables and the start picture.
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
set(search_codetables_files CodeTableStore.cpp CodeTableEvents.cpp CodeTableJson.cpp UIVersionCodeBase.cpp
    UICityCode.cpp CodeTableImport.cpp UITpyeCode.cpp UIStartLog.cpp)
list(TRANSFORM search_codetables_files PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(APPEND search_sources ${search_codetables_files})
list(APPEND search_deps pellox_engine_db pellox_engine_net pellox_engine_config pellox_engine_os
     pellox_platform_graphics nlohmann_json::nlohmann_json SQLite::SQLite3)
