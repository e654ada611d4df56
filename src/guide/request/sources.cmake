# The drive route request: queue entries, the request text, send, cancel and reroute.
list(APPEND guide_sources ${CMAKE_CURRENT_LIST_DIR}/DriveRequest.cpp)
list(APPEND guide_deps pellox_engine_net pellox_engine_config pellox_matching)
