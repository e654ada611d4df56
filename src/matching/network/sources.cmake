# Road-network blocks: the grid, the block parser and the road-network model.
list(APPEND matching_sources
  ${CMAKE_CURRENT_LIST_DIR}/BlockDataID.cpp ${CMAKE_CURRENT_LIST_DIR}/BlockedDataParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Block.cpp ${CMAKE_CURRENT_LIST_DIR}/BlockDataEvolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/makeBlockData.cpp ${CMAKE_CURRENT_LIST_DIR}/Road.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Node.cpp ${CMAKE_CURRENT_LIST_DIR}/TypeDef.cpp)
list(APPEND matching_deps pellox_engine_geo)
