# The simulated drive: a virtual car along the drive route, fed to matching every 100 ms.
list(APPEND matching_sources ${CMAKE_CURRENT_LIST_DIR}/SimulatorGuide.cpp)
list(APPEND matching_deps pellox_engine_os pellox_engine_geo)
