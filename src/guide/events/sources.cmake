# Guidance events: the delegates called on the main thread, and the UI event bridge.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/RGDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/SendEvent.cpp)
list(APPEND guide_deps pellox_platform_foundation)
