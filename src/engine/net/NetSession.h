// Sessions of the three channels, their pools, the handshake and the framed
// exchange of messages. One NetContext exists from Net_Init to Net_Shutdown.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/net/NetCipher.h"
#include "engine/net/NetFraming.h"
#include "engine/net/NetSocket.h"

namespace pellox::net {

enum NetChannel : int { kChannelRRP = 0, kChannelPSP = 1, kChannelPPP = 2, kChannelCount = 3 };

inline constexpr int kSessionIdle = 1;
inline constexpr int kSessionTaken = 2;
inline constexpr int kSessionsPerChannel = 2;

struct NetAddress {
    int kind = 0;  // 1 rrp, 2 psp, 3 ppp
    char host[NetSocket::kHostMax + 1] = {};
    uint16_t port = 0;
};

// "rrp://host:port" and its kin; false for an unknown scheme, an empty or over-long
// host, or a port that is 0 or out of range.
bool parseNetAddress(const char* text, NetAddress* out);

struct NetSession {
    int id = 0;
    int state = kSessionIdle;  // guarded by the channel table's lock
    uint8_t key[kKeyLength] = {};
    NetSocket socket;
    // PSP: the listen and keep-alive threads take turns on the socket and the key.
    std::mutex io;
    std::atomic<int> stop{0};

    // The key counts only when it reads as a text of 16 characters.
    bool established() const;
    void clearKey();
};

struct NetChannelTable {
    std::mutex lock;
    std::vector<std::unique_ptr<NetSession>> entries;
};

struct NetPool {
    struct Slot {
        int state = 1;  // 0 taken, 1 free
        int sessionId = 0;
    };
    std::mutex lock;
    std::condition_variable freed;
    Slot slots[kSessionsPerChannel];
};

class NetContext {
  public:
    NetContext();
    ~NetContext();
    NetContext(const NetContext&) = delete;
    NetContext& operator=(const NetContext&) = delete;

    // Creates the channel's two sessions when the address parses and fits the channel.
    void createSessions(NetChannel channel, const char* address);

    // A free session of the channel (waiting a bounded time for one), or 0.
    int acquire(NetChannel channel);
    // Sets the state of the pool slot that holds the session: 0, or -1 when none does.
    int release(int sessionId, NetChannel channel, int newState);
    NetSession* session(NetChannel channel, int sessionId);

    // Connects when needed (or when forced), makes the handshake and sends the framed
    // payload; RRP and PPP repeat once on a fresh connection when the send fails.
    int sendMessage(NetChannel channel, NetSession& session, const void* payload, size_t length, bool force);
    // Receives one framed reply, handing its pieces to the sink; clears the key on failure.
    int receiveReply(NetSession& session, const PieceSink& sink, uint32_t timeoutMs);
    // Receives pushed messages until a read fails or a message outgrows its limit.
    int receivePushes(NetSession& session, const PieceSink& sink);

    // Wakes every wait and sleep of the middleware for good.
    void stop();
    bool stopping() const { return stopping_.load(); }
    // Sleeps up to ms; false when woken by stop().
    bool sleep(uint32_t ms);

    char pushIds[3][64] = {};

  private:
    int connectAndHandshake(NetSession& session);
    int handshake(NetSession& session);
    int sendFrame(NetSession& session, const void* payload, size_t length);
    int nextId();

    std::mutex idLock_;
    int idCounter_ = 1;
    NetChannelTable tables_[kChannelCount];
    NetPool pools_[kChannelCount];
    NetCipher cipher_;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex sleepLock_;
    std::condition_variable sleepCond_;
};

}  // namespace pellox::net
