# The per-account user-data file: the connection, the sync times, the point record and
# the stores of marks and groups, destinations and user cameras.
list(APPEND userdata_sources
  ${CMAKE_CURRENT_LIST_DIR}/UserDataInfo.cpp ${CMAKE_CURRENT_LIST_DIR}/DBManger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoreCommon.cpp ${CMAKE_CURRENT_LIST_DIR}/UserDataCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataMarkManger.cpp ${CMAKE_CURRENT_LIST_DIR}/UserDataMarkIF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataHistoryDestManger.cpp ${CMAKE_CURRENT_LIST_DIR}/RouteDestinationHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataEeyeCache.cpp ${CMAKE_CURRENT_LIST_DIR}/StoreTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataChanges.cpp)
list(APPEND userdata_deps pellox_engine_db pellox_engine_config pellox_engine_common pellox_engine_geo
  pellox_overlay)
