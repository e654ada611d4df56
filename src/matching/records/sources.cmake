# Matched-position records, the matching parameters and the geodesic helpers.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/LocationInt.cpp ${CMAKE_CURRENT_LIST_DIR}/ConfigureAttri.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GEOHelper.cpp)
list(APPEND matching_deps pellox_engine_geo)
