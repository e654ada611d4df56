# Content services: device identity and usage reports, pushed messages with the badge,
# notices, the feedback chat, advertisements, the app list and the contact values.
find_package(nlohmann_json REQUIRED)
set(content_dir ${CMAKE_CURRENT_LIST_DIR})
list(APPEND userdata_sources
  ${content_dir}/ContentService.cpp
  ${content_dir}/ContentReplies.cpp
  ${content_dir}/UserRegister.cpp
  ${content_dir}/PushServerMessage.cpp
  ${content_dir}/QJCommendService.cpp
  ${content_dir}/UIUserFeedBack.cpp
  ${content_dir}/Advertisement.cpp
  ${content_dir}/UIAppStoreManger.cpp
  ${content_dir}/QJCompanyInf.cpp)
list(APPEND userdata_deps
  pellox_engine_net pellox_engine_settings pellox_engine_db pellox_engine_common pellox_guide
  pellox_platform_foundation nlohmann_json::nlohmann_json)
