# The channel's sessions over a socket, without the middleware's threads and HTTP part.
set(net_src ../../src/engine/net)
pellox_fuzzer(fuzz_handshake
  SOURCES HandshakeFuzz.cpp ${net_src}/NetSession.cpp ${net_src}/NetSocket.cpp ${net_src}/NetCipher.cpp
          ${net_src}/NetFraming.cpp ${net_src}/NetReply.cpp ${net_src}/NetInputStream.cpp ${net_src}/NetTraffic.cpp
          ${net_src}/URLEnCode.cpp ../../src/engine/text/NumberText.cpp
  LIBS pellox_engine_config
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/handshake
  LINK -lprotobuf -lz -lcrypto)
