# Cloud synchronisation: automatic login, the account-manager store and its sync, the
# user-data protocol's codec and the worker that keeps the stores in step.
set(sync_dir ${CMAKE_CURRENT_LIST_DIR})
list(APPEND userdata_sources
  ${sync_dir}/SyncText.cpp
  ${sync_dir}/UserServiceData.cpp
  ${sync_dir}/AccountManagerSendData.cpp
  ${sync_dir}/Login.cpp
  ${sync_dir}/SyncItems.cpp
  ${sync_dir}/SyncReplies.cpp
  ${sync_dir}/UserDataShareService.cpp
  ${sync_dir}/UserDataSend.cpp)
list(APPEND userdata_deps pellox_platform_foundation pellox_engine_db pellox_engine_net nlohmann_json::nlohmann_json)
