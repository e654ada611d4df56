# The timing of the route's voice prompts and the prompts heard again on request.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/VoiceGuideTiming.cpp ${CMAKE_CURRENT_LIST_DIR}/ManualVoiceSpeak.cpp)
