# The data-version check and its version files.
find_package(nlohmann_json REQUIRED)
set(search_version_files VersionFiles.cpp VersionUpdata.cpp)
list(TRANSFORM search_version_files PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(APPEND search_sources ${search_version_files})
list(APPEND search_deps pellox_engine_settings pellox_engine_net pellox_platform_foundation nlohmann_json::nlohmann_json)
