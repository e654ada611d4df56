# Accounts: the current user, the local account store "longin" with the tokens in the
# keychain, the account records and client, and the switch and merge of the stores.
find_package(nlohmann_json REQUIRED)
set(account_dir ${CMAKE_CURRENT_LIST_DIR})
list(APPEND userdata_sources
  ${account_dir}/AccountRecords.cpp
  ${account_dir}/UserQJEDBManger.cpp
  ${account_dir}/LoginUserInfo.cpp
  ${account_dir}/AccountSwitch.cpp
  ${account_dir}/AccountReplies.cpp
  ${account_dir}/UserQJService.cpp
  ${account_dir}/TokenRenewal.cpp
  ${account_dir}/UserDataMerge.cpp
  ${account_dir}/AccountWork.cpp
  ${account_dir}/AccountSession.cpp)
list(APPEND userdata_deps
  pellox_platform_keychain pellox_platform_phone pellox_engine_net pellox_engine_db pellox_engine_config pellox_overlay nlohmann_json::nlohmann_json)
