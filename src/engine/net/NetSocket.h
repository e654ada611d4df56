// One TCP endpoint of the socket channel: connect with a bound, send every byte,
// receive with a bounded wait. Every wait also ends when the middleware's wake
// descriptor becomes readable, so that shutting down never waits out a time-out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellox::net {

class NetSocket {
  public:
    static constexpr int kHostMax = 63;
    static constexpr int kReceiveBuffer = 30720;

    NetSocket() = default;
    ~NetSocket() { close(); }
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    void setWakeDescriptor(int fd) { wakeFd_ = fd; }
    // -1 when the host is empty or longer than kHostMax characters.
    int setHost(const char* host, uint16_t port);
    void reset();

    // Resolves the host and connects, two attempts apart by the retry pause: 0 or -1.
    int open();
    void close();
    bool isOpen() const { return fd_ != -1; }

    // Writes the whole buffer: 0, or -1 on an error or when a wait for writability times out.
    int send(const void* data, size_t length);
    // One read after a wait of at most timeoutMs: 0 with *received bytes (0 bytes when the
    // read should be tried again), -1 on an error or a closed peer, -2 when nothing came.
    int receive(void* buffer, size_t capacity, uint32_t timeoutMs, size_t* received);

  private:
    int connectOnce(const void* address, uint32_t timeoutMs);
    // 1 when the descriptor is ready, 0 on time-out, -1 on error or wake-up.
    int waitFor(int fd, short events, uint32_t timeoutMs) const;

    int fd_ = -1;
    int wakeFd_ = -1;
    char host_[kHostMax + 1] = {};
    uint16_t port_ = 0;
};

}  // namespace pellox::net
