# Only the channel's byte handling: the net library's HTTP part stands on Qt and curl.
set(net_src ../../src/engine/net)
pellox_fuzzer(fuzz_net_reply
  SOURCES NetReplyFuzz.cpp ${net_src}/NetReply.cpp ${net_src}/NetFraming.cpp ${net_src}/NetInputStream.cpp
          ${net_src}/NetCipher.cpp ${net_src}/URLEnCode.cpp ../../src/engine/text/NumberText.cpp
  LIBS pellox_engine_config
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/net
  LINK -lprotobuf -lz -lcrypto)
