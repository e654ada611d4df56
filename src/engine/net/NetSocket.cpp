/*
 * Runs a TCP connection on a non-blocking descriptor, with poll supplying the time limits. open()
 * resolves the stored host and tries connectOnce() up to twice; send() and receive() then work on
 * the descriptor left in fd_, and fail with -1 while there is none. They share waitFor(), which is
 * how one wake descriptor can interrupt any of these waits.
 */
#include "engine/net/NetSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/net/NetTraffic.h"
#include "engine/net/NetWaits.h"
#include "engine/os/UPF.h"

namespace pellox::net {
namespace {

using Clock = std::chrono::steady_clock;

uint32_t msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

}  // namespace

int NetSocket::setHost(const char* host, uint16_t port) {
    // Looking at 64 characters is enough to tell a 63-character host, which fits with its
    // terminator, from a longer one. A refused host leaves the old one in place.
    size_t n = host ? strnlen(host, kHostMax + 1) : 0;
    if (n == 0 || n > kHostMax) return -1;
    memcpy(host_, host, n);
    host_[n] = '\0';
    port_ = port;
    return 0;
}

void NetSocket::reset() {
    close();
    host_[0] = '\0';
    port_ = 0;
}

// Polls the given descriptor together with the wake descriptor; with fd -1 it is a pause that a
// wake-up can cut short. The deadline is fixed up front, so a signal that interrupts poll does not
// stretch the wait.
int NetSocket::waitFor(int fd, short events, uint32_t timeoutMs) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        if (fd != -1) fds[count++] = {fd, events, 0};
        if (wakeFd_ != -1) fds[count++] = {wakeFd_, POLLIN, 0};
        int r = ::poll(fds, count, static_cast<int>(msLeft(deadline)));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) return 0;
        // The wake descriptor sits last in the array and wins even when the other one is ready
        // too.
        if (wakeFd_ != -1 && fds[count - 1].revents != 0) return -1;
        return 1;
    }
}

int NetSocket::connectOnce(const void* address, uint32_t timeoutMs) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    int size = kReceiveBuffer;
    // Set before connecting, because TCP settles its window scaling while the connection is made.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    int r = ::connect(fd, static_cast<const sockaddr*>(address), sizeof(sockaddr_in));
    if (r != 0 && errno == EINPROGRESS) {
        r = -1;
        if (waitFor(fd, POLLOUT, timeoutMs) == 1) {
            int error = 0;
            socklen_t len = sizeof error;
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) r = 0;
        }
    }
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    fd_ = fd;
    return 0;
}

int NetSocket::open() {
    close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host_[0] == '\0' || getaddrinfo(host_, nullptr, &hints, &found) != 0 || found == nullptr) {
        UPF_DebugLog("[Net] unknown host %s\n", host_);
        return -1;
    }
    sockaddr_in address;
    memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(port_);
    if (address.sin_addr.s_addr == htonl(INADDR_BROADCAST)) return -1;

    for (int attempt = 0; attempt < 2; ++attempt) {
        // A pause that runs its full time gives 0; a wake-up gives -1 and ends the attempts.
        if (attempt > 0 && waitFor(-1, 0, tuning::ms(kConnectRetry)) != 0) return -1;
        if (connectOnce(&address, tuning::ms(kConnectTimeout)) == 0) return 0;
        UPF_DebugLog("[Net] connect to %s:%d failed (attempt %d)\n", host_, port_, attempt + 1);
    }
    return -1;
}

void NetSocket::close() {
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
    }
}

int NetSocket::send(const void* data, size_t length) {
    if (fd_ == -1) return -1;
    auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed could raise SIGPIPE,
        // which ends the process by default.
        ssize_t n = ::send(fd_, p + done, length - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitFor(fd_, POLLOUT, tuning::ms(kSendTimeout)) != 1) return -1;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return -1;
        }
    }
    // Counts whole sends only: one that fails midway adds nothing.
    addSentBytes(length);
    return 0;
}

int NetSocket::receive(void* buffer, size_t capacity, uint32_t timeoutMs, size_t* received) {
    *received = 0;
    if (fd_ == -1) return -1;
    int w = waitFor(fd_, POLLIN, timeoutMs);
    if (w == 0) return -2;
    if (w < 0) return -1;
    ssize_t n = ::recv(fd_, buffer, capacity, 0);
    if (n > 0) {
        *received = static_cast<size_t>(n);
        addReceivedBytes(*received);
        return 0;
    }
    if (n == 0) return -1;
    return (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

}  // namespace pellox::net
