/*
 * Carries a message from address text to framed bytes: createSessions() fills a channel's table,
 * acquire() binds those sessions to pool slots, sendMessage() connects and frames, and
 * receiveReply() or receivePushes() feeds what comes back to a framer. The session key links these
 * steps: the handshake writes it, outgoing frames end with it, framers are built from it, and
 * clearing it makes the next sendMessage() reconnect. Where both locks are held, the pool's is
 * taken before the table's.
 */
#include "engine/net/NetSession.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/net/NetWaits.h"
#include "engine/os/UPF.h"

namespace pellox::net {

bool parseNetAddress(const char* text, NetAddress* out) {
    *out = NetAddress{};
    const char* sep = text ? strstr(text, "://") : nullptr;
    if (!sep) return false;
    size_t schemeLength = static_cast<size_t>(sep - text);
    static const char* const kSchemes[] = {"rrp", "psp", "ppp"};
    for (int i = 0; i < 3; ++i) {
        if (schemeLength == 3 && strncmp(text, kSchemes[i], 3) == 0) out->kind = i + 1;
    }
    if (out->kind == 0) return false;
    const char* host = sep + 3;
    const char* colon = strchr(host, ':');
    if (!colon) return false;
    size_t hostLength = static_cast<size_t>(colon - host);
    if (hostLength == 0 || hostLength > NetSocket::kHostMax) return false;
    memcpy(out->host, host, hostLength);
    out->host[hostLength] = '\0';
    char* end = nullptr;
    long port = strtol(colon + 1, &end, 10);
    if (end == colon + 1 || port <= 0 || port > 65535) return false;
    out->port = static_cast<uint16_t>(port);
    return true;
}

bool NetSession::established() const {
    // One zero byte is enough to make the key count as missing, so a cleared key, a fresh
    // session's key and a decrypted key that happens to hold a zero all lead to a new handshake.
    return memchr(key, 0, kKeyLength) == nullptr;
}

void NetSession::clearKey() {
    memset(key, 0, kKeyLength);
}

NetContext::NetContext() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

NetContext::~NetContext() {
    stop();
    // Sessions go before the descriptor is closed, because their sockets hold its number.
    for (auto& table : tables_) table.entries.clear();
    if (wakeFd_ != -1) ::close(wakeFd_);
}

int NetContext::nextId() {
    std::lock_guard<std::mutex> g(idLock_);
    return idCounter_++;
}

void NetContext::createSessions(NetChannel channel, const char* address) {
    NetAddress parsed;
    if (!parseNetAddress(address, &parsed) || parsed.kind != channel + 1) {
        UPF_DebugLog("[Net] channel address %s refused\n", address ? address : "(null)");
        return;
    }
    NetChannelTable& table = tables_[channel];
    std::lock_guard<std::mutex> g(table.lock);
    for (int i = 0; i < kSessionsPerChannel; ++i) {
        auto session = std::make_unique<NetSession>();
        session->id = nextId();
        session->socket.setHost(parsed.host, parsed.port);
        session->socket.setWakeDescriptor(wakeFd_);
        table.entries.push_back(std::move(session));
    }
}

NetSession* NetContext::session(NetChannel channel, int sessionId) {
    NetChannelTable& table = tables_[channel];
    std::lock_guard<std::mutex> g(table.lock);
    for (auto& s : table.entries) {
        if (s->id == sessionId) return s.get();
    }
    return nullptr;
}

// Looks for a slot that is free or not yet bound. An unbound slot takes an idle session and keeps
// it from then on, so later calls get that session back with whatever connection and key it still
// has. One deadline covers all the waits of a call.
int NetContext::acquire(NetChannel channel) {
    NetPool& pool = pools_[channel];
    NetChannelTable& table = tables_[channel];
    {
        std::lock_guard<std::mutex> g(table.lock);
        if (table.entries.empty()) return 0;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(tuning::ms(kPoolWait));
    std::unique_lock<std::mutex> lock(pool.lock);
    for (;;) {
        for (auto& slot : pool.slots) {
            if (slot.sessionId == 0) {
                std::lock_guard<std::mutex> g(table.lock);
                for (auto& s : table.entries) {
                    if (s->state == kSessionIdle) {
                        s->state = kSessionTaken;
                        slot = {0, s->id};
                        return s->id;
                    }
                }
            } else if (slot.state == 1) {
                slot.state = 0;
                return slot.sessionId;
            }
        }
        // stop() sets the flag before it takes this lock to notify, so a caller either sees the
        // flag here or is already waiting and gets woken.
        if (stopping_ || pool.freed.wait_until(lock, deadline) == std::cv_status::timeout) {
            UPF_DebugLog("[Net] no free session on channel %d\n", channel);
            return 0;
        }
    }
}

int NetContext::release(int sessionId, NetChannel channel, int newState) {
    NetPool& pool = pools_[channel];
    std::lock_guard<std::mutex> g(pool.lock);
    for (auto& slot : pool.slots) {
        if (slot.sessionId == sessionId) {
            // The slot keeps its sessionId, so the session stays bound to it; state 1 lets
            // acquire() hand it out again.
            slot.state = newState;
            pool.freed.notify_all();
            return 0;
        }
    }
    return -1;
}

// Gathers 32 bytes in as many reads as they take, decrypts the second half into the key and sends
// the result back. A failure at any step leaves the key cleared.
int NetContext::handshake(NetSession& session) {
    uint8_t hello[2 * kKeyLength];
    size_t have = 0;
    while (have < sizeof hello) {
        size_t n = 0;
        int r = session.socket.receive(hello + have, sizeof hello - have, tuning::ms(kHandshakeRead), &n);
        if (r != 0) {
            session.clearKey();
            return r;
        }
        have += n;
    }
    // The first 16 bytes are the vector, the next 16 the challenge.
    if (!cipher_.decrypt(hello, hello + kKeyLength, session.key) ||
        session.socket.send(session.key, kKeyLength) != 0) {
        session.clearKey();
        return -1;
    }
    return 0;
}

int NetContext::connectAndHandshake(NetSession& session) {
    session.socket.close();
    session.clearKey();
    if (session.socket.open() != 0) return -1;
    return handshake(session);
}

// The key follows the payload as an end mark: 20 bytes of payload make a 36-byte frame.
int NetContext::sendFrame(NetSession& session, const void* payload, size_t length) {
    std::vector<uint8_t> frame(length + kKeyLength);
    if (length > 0) memcpy(frame.data(), payload, length);
    memcpy(frame.data() + length, session.key, kKeyLength);
    return session.socket.send(frame.data(), frame.size());
}

int NetContext::sendMessage(NetChannel channel, NetSession& session, const void* payload, size_t length,
                            bool force) {
    if (force || !session.established()) {
        int r = connectAndHandshake(session);
        if (r != 0) return r;
    }
    int r = sendFrame(session, payload, length);
    // The new handshake replaces the key, so the frame is built again rather than resent with the
    // old key at its end.
    if (r != 0 && channel != kChannelPSP) {
        r = connectAndHandshake(session);
        if (r == 0) r = sendFrame(session, payload, length);
    }
    return r;
}

int NetContext::receiveReply(NetSession& session, const PieceSink& sink, uint32_t timeoutMs) {
    ReplyFramer framer(session.key);
    // The time-out bounds the whole reply, not each read: a reply that trickles in must
    // not hold the request, and its session, for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        size_t n = 0;
        // The time left is negative once the deadline has passed, and unclamped it would become a
        // huge unsigned wait. With 0 the read still takes bytes that have already arrived.
        int r = session.socket.receive(framer.readBuffer(), framer.readCapacity(),
                                       static_cast<uint32_t>(std::max<int64_t>(0, left.count())), &n);
        if (r == 0 && n > 0) r = framer.commit(n, sink);
        if (r != 0) {
            // Whatever is left of this reply must not be read as the next one.
            session.clearKey();
            return r;
        }
        if (framer.done()) return 0;
    }
}

// Unlike a reply, pushes have no overall deadline: each read gets the full wait, so -2 means
// silence for that long. The framer lives across the reads, so it can carry its state from one to
// the next.
int NetContext::receivePushes(NetSession& session, const PieceSink& sink) {
    PushFramer framer(session.key);
    std::vector<uint8_t> buffer(kReceiveBufferSize);
    for (;;) {
        size_t n = 0;
        int r = session.socket.receive(buffer.data(), buffer.size(), tuning::ms(kPushRead), &n);
        if (r != 0) return r;
        if (n > 0 && framer.feed(buffer.data(), n, sink) != 0) {
            UPF_DebugLog("[Net] pushed message over %d bytes, dropping the connection\n",
                         static_cast<int>(kPushMessageMax));
            return -1;
        }
    }
}

void NetContext::stop() {
    stopping_ = true;
    if (wakeFd_ != -1) {
        uint64_t one = 1;
        // Nothing here reads the counter back, so the descriptor stays readable and later socket
        // waits end at once too.
        [[maybe_unused]] ssize_t w = ::write(wakeFd_, &one, sizeof one);
    }
    {
        std::lock_guard<std::mutex> g(sleepLock_);
        sleepCond_.notify_all();
    }
    for (auto& pool : pools_) {
        std::lock_guard<std::mutex> g(pool.lock);
        pool.freed.notify_all();
    }
}

bool NetContext::sleep(uint32_t ms) {
    std::unique_lock<std::mutex> lock(sleepLock_);
    // The flag is tested before waiting as well, so a sleep begun after stop() returns false at
    // once.
    return !sleepCond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

}  // namespace pellox::net
