# View library: icons, text measuring, pixel and geometry services. A library of its own
# (like shader/ and render/): it stands on the 2D and UI layers, which the map data
# library and its fuzzer keep clear of.
pellox_library(pellox_map_view
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ViewLibraryIcons.cpp ${CMAKE_CURRENT_LIST_DIR}/ViewLibraryText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewLibraryGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/ViewLibraryPixels.cpp
  DEPS pellox_map pellox_engine_icon pellox_platform_graphics pellox_platform_ui)
