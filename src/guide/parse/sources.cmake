# The parser of the drive route reply.
list(APPEND guide_sources
  ${CMAKE_CURRENT_LIST_DIR}/DriveParse.cpp ${CMAKE_CURRENT_LIST_DIR}/DriveReplyReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveParseCallback.cpp)
list(APPEND guide_deps pellox_engine_os)
