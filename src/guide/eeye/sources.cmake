# Speed cameras: the block parser, the camera cache "eeye" and the download, the store
# round the vehicle and the warnings.
find_package(SQLite3 REQUIRED)
list(APPEND guide_sources
  ${CMAKE_CURRENT_LIST_DIR}/RG_DataParse.cpp ${CMAKE_CURRENT_LIST_DIR}/RG_EeyeDataManage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RG_EeyeData.cpp ${CMAKE_CURRENT_LIST_DIR}/RG_EeyeGuide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RG_EeyeInstance.cpp)
list(APPEND guide_deps pellox_engine_db pellox_engine_net pellox_engine_os pellox_engine_config
     pellox_engine_sound SQLite::SQLite3)
