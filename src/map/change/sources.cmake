# What asks a map for a frame when what it shows changes; in the map data library, so
# that the stores of what the map shows (the style among them) reach it.
list(APPEND map_sources ${CMAKE_CURRENT_LIST_DIR}/MapChangeHook.cpp)
