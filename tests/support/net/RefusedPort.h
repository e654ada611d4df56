// A loopback TCP port that refuses every connection for as long as this object lives: the
// port is bound and never listened on. A probe's port let go again is anybody's, and on a
// busy machine another test's server or connection takes it soon enough.
#pragma once

#include <cstdint>

namespace nettest {

class RefusedPort {
  public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    uint16_t port() const { return port_; }

  private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

}  // namespace nettest
