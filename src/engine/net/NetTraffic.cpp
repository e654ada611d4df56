/*
 * Keeps two atomic totals that the sockets add to and the Net_ functions read or set; relaxed
 * order is enough because each counter stands alone and guards no other data.
 */
#include "engine/net/NetTraffic.h"

#include <atomic>
#include <cstdint>

#include "engine/net/NetMiddleware.h"

namespace pellox::net {
namespace {

// 32-bit statistics that wrap, updated from every thread of the middleware.
std::atomic<uint32_t> sentBytes{0};
std::atomic<uint32_t> receivedBytes{0};

}  // namespace

void addSentBytes(size_t n) {
    sentBytes.fetch_add(static_cast<uint32_t>(n), std::memory_order_relaxed);
}

void addReceivedBytes(size_t n) {
    receivedBytes.fetch_add(static_cast<uint32_t>(n), std::memory_order_relaxed);
}

}  // namespace pellox::net

int Net_GetSendBytes() {
    // From 2147483648 on, the total comes out as a negative int, though the counter itself goes on
    // counting up.
    return static_cast<int>(pellox::net::sentBytes.load(std::memory_order_relaxed));
}

int Net_GetRecvBytes() {
    return static_cast<int>(pellox::net::receivedBytes.load(std::memory_order_relaxed));
}

void Net_SetSendBytes(int value) {
    pellox::net::sentBytes.store(static_cast<uint32_t>(value), std::memory_order_relaxed);
}

void Net_SetRecvBytes(int value) {
    pellox::net::receivedBytes.store(static_cast<uint32_t>(value), std::memory_order_relaxed);
}
