# The position estimate between fixes and through tunnels.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/EffectResult.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectDevice.cpp)
