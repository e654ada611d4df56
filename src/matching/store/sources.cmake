# Road-network stores and download: the memory pool, the block cache "mm" and the
# downloader with its thread.
find_package(SQLite3 REQUIRED)
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/MemoryData.cpp ${CMAKE_CURRENT_LIST_DIR}/SqlitePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetWork.cpp ${CMAKE_CURRENT_LIST_DIR}/NetWorkReply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoreInstances.cpp)
list(APPEND matching_deps pellox_engine_db pellox_engine_net pellox_engine_os pellox_engine_config pellox_engine_diag SQLite::SQLite3)
