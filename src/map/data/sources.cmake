# Block supply: memory pools, the block stores, the parse and download threads. A
# library of its own (like render/, shader/ and view/): it stands on the socket channel,
# SQLite, GL and the renderer, which the map data library and its fuzzer keep clear of.
find_package(SQLite3 REQUIRED)
pellox_library(pellox_map_data
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BMKMapDataMng.cpp ${CMAKE_CURRENT_LIST_DIR}/BlockReply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapDataHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapDataInstances.cpp ${CMAKE_CURRENT_LIST_DIR}/MapViewDataParseControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryDataPool.cpp ${CMAKE_CURRENT_LIST_DIR}/NetDataControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SqliteDataPool.cpp ${CMAKE_CURRENT_LIST_DIR}/TextureDataPool.cpp
  DEPS pellox_map pellox_map_render pellox_map_layerdraw pellox_engine_db pellox_engine_net pellox_engine_os pellox_engine_config pellox_platform_gl
       pellox_engine_diag SQLite::SQLite3)
