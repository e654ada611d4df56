// Byte counters of the socket channel (frames, handshakes and subscriptions included).
#pragma once

#include <cstddef>

namespace pellox::net {

void addSentBytes(size_t n);
void addReceivedBytes(size_t n);

}  // namespace pellox::net
