// Process-wide state of the middleware, shared by its request and push parts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/NetMiddleware.h"
#include "engine/net/NetSession.h"

namespace pellox::net {

struct NetState {
    // Set and reset under useLock; requests reach it through a ContextUse only, so that
    // shutting down waits for every one still under way instead of freeing it under them.
    std::unique_ptr<NetContext> context;
    std::mutex useLock;
    std::condition_variable unused;
    int users = 0;
    std::atomic<int> disabled{1};
    std::atomic<Net_EventCallback> callback{nullptr};
    std::atomic<void*> callbackArg{nullptr};
    std::atomic<int> subscribed{0};
    std::atomic<int> keepAliveRunning{0};
    std::atomic<int> pushSessionId{0};  // the PSP session the keep-alive writes on
    // Set by Net_Stop, reset by Net_Init: HTTP calls under way stop, later ones fail.
    std::atomic<bool> httpStopped{false};
    // Test-only: called on the listen thread right after it started the keep-alive thread.
    std::atomic<void (*)()> keepAliveStarted{nullptr};

    std::mutex threadLock;
    std::vector<std::thread> listeners;
    std::thread keepAlive;
};

NetState& netState();

// The context held for one request: empty (false) before Net_Init, after Net_Shutdown
// and while shutting down; otherwise it stays alive until the use ends.
class ContextUse {
  public:
    explicit ContextUse(NetState& st);
    ~ContextUse();
    ContextUse(const ContextUse&) = delete;
    ContextUse& operator=(const ContextUse&) = delete;

    explicit operator bool() const { return context_ != nullptr; }
    NetContext* operator->() const { return context_; }
    NetContext* get() const { return context_; }

  private:
    NetState& st_;
    NetContext* context_ = nullptr;
};

// The push thread's body and the keep-alive starter (NetListen.cpp).
struct PushIds {
    char deviceId[64];
    char serviceKey[64];
    char version[32];
};
void runListen(NetContext* context, PushIds ids);
void dispatchPush(const uint8_t* message, size_t length);

}  // namespace pellox::net
