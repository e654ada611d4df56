# The one-time migration of the previous version's data folder: the marker, the walk
# over the folder, and the conversion of the old user database into the current stores.
list(APPEND userdata_sources
  ${CMAKE_CURRENT_LIST_DIR}/MigrationText.cpp ${CMAKE_CURRENT_LIST_DIR}/OldUserData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConvertData.cpp ${CMAKE_CURRENT_LIST_DIR}/DataCompatibl.cpp)
list(APPEND userdata_deps pellox_engine_edb pellox_engine_common pellox_engine_config pellox_platform_foundation)
