# Distance texts and the "*" mark of route texts; prompt requests and the fixed prompts.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/DistanceText.cpp ${CMAKE_CURRENT_LIST_DIR}/RG_SoundManage.cpp)
list(APPEND guide_deps pellox_engine_sound)
