#include "engine/net/NetMiddleware.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/config/Config.h"
#include "engine/net/NetReply.h"
#include "engine/net/NetState.h"
#include "engine/os/UPF.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"

namespace pellox::net {
namespace {

void shutdown(NetState& st) {
    NetContext* context;
    {
        std::lock_guard<std::mutex> g(st.useLock);
        context = st.context.get();
        if (!context) return;
        // From here no new use begins, and every wait of the requests under way ends.
        context->stop();
    }
    {
        std::unique_lock<std::mutex> g(st.useLock);
        st.unused.wait(g, [&st] { return st.users == 0; });
    }
    st.keepAliveRunning = 0;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> g(st.threadLock);
        threads.swap(st.listeners);
        if (st.keepAlive.joinable()) threads.push_back(std::move(st.keepAlive));
    }
    for (auto& t : threads) t.join();
    std::unique_ptr<NetContext> gone;
    {
        std::lock_guard<std::mutex> g(st.useLock);
        gone = std::move(st.context);
    }
    gone.reset();
    st.disabled = 1;
    st.subscribed = 0;
    st.pushSessionId = 0;
}

void createChannel(NetContext& context, NetChannel channel, const char* scheme, const char* host,
                   int32_t port) {
    char address[256];
    snprintf(address, sizeof address, "%s://%s:%d", scheme, host ? host : "", port);
    context.createSessions(channel, address);
}

bool validPayload(int length, const void* bytes) {
    return length >= 0 && (length == 0 || bytes != nullptr);
}

}  // namespace

NetState& netState() {
    // Never destroyed: a worker of another module may still ask for a request while the
    // process exits. Net_Init registers the shutdown with the way out instead.
    static NetState* state = new NetState;
    return *state;
}

ContextUse::ContextUse(NetState& st) : st_(st) {
    std::lock_guard<std::mutex> g(st.useLock);
    if (st.context && !st.context->stopping()) {
        context_ = st.context.get();
        ++st.users;
    }
}

ContextUse::~ContextUse() {
    if (!context_) return;
    std::lock_guard<std::mutex> g(st_.useLock);
    if (--st_.users == 0) st_.unused.notify_all();
}

}  // namespace pellox::net

using namespace pellox::net;

void Net_Init() {
    NetState& st = netState();
    shutdown(st);
    // Requests under way fail at once early on the way out, so that no worker waits out a
    // silent server; the channels close once the workers that use them ended.
    pellox::life::atWayOut(pellox::life::Stage::kRequests, "network stop", &Net_Stop);
    pellox::life::atWayOut(pellox::life::Stage::kNetwork, "network", &Net_Shutdown);
    auto context = std::make_unique<NetContext>();
    createChannel(*context, kChannelRRP, "rrp", UPF_Config_GetRRPServerIP(), UPF_Config_GetRRPServerPort());
    createChannel(*context, kChannelPSP, "psp", UPF_Config_GetPSPServerIP(), UPF_Config_GetPSPServerPort());
    createChannel(*context, kChannelPPP, "ppp", UPF_Config_GetPPPServerIP(), UPF_Config_GetPPPServerPort());
    st.disabled = 1;
    st.httpStopped = false;
    Net_SetSendBytes(0);
    Net_SetRecvBytes(0);
    std::lock_guard<std::mutex> g(st.useLock);
    st.context = std::move(context);
}

int Net_SetEventCallback(Net_EventCallback callback, void* arg) {
    NetState& st = netState();
    st.callbackArg = arg;
    st.callback = callback;
    return 0;
}

int Net_Enable() {
    netState().disabled = 0;
    return 0;
}

int Net_RRPRequest(int length, const void* bytes, Net_Consumer consumer, void* user, uint32_t timeoutMs) {
    return Net_RRPRequestStatus(length, bytes, consumer, user, timeoutMs, nullptr);
}

int Net_RRPRequestStatus(int length, const void* bytes, Net_Consumer consumer, void* user, uint32_t timeoutMs,
                         long* status) {
    if (status) *status = 0;
    NetState& st = netState();
    ContextUse context(st);
    if (!context || st.disabled || !consumer || !validPayload(length, bytes)) return -1;
    int id = context->acquire(kChannelRRP);
    if (id == 0) return -1;
    NetSession* session = context->session(kChannelRRP, id);
    if (!session) {
        context->release(id, kChannelRRP, 1);
        return -1;
    }

    ReplyDecoder decoder(consumer, user);
    decoder.reportStatusTo(status);
    PieceSink sink = [&decoder](const uint8_t* p, size_t n, bool last) { return decoder.piece(p, n, last); };
    int r = context->sendMessage(kChannelRRP, *session, bytes, static_cast<size_t>(length), false);
    if (r == 0) {
        r = context->receiveReply(*session, sink, timeoutMs);
        // One repeat on a fresh connection, but only while the consumer holds nothing of
        // the failed reply: a second reply must never be appended to part of a first.
        if (r == -1 && decoder.delivered() == 0) {
            UPF_DebugLog("[Net] RRP reply failed, repeating on a new connection\n");
            decoder.reset();
            r = context->sendMessage(kChannelRRP, *session, bytes, static_cast<size_t>(length), true);
            if (r == 0) r = context->receiveReply(*session, sink, timeoutMs);
        }
    }
    context->release(id, kChannelRRP, 1);
    return r == 0 ? 0 : -1;
}

int Net_PPPSend(int length, const void* bytes) {
    NetState& st = netState();
    ContextUse context(st);
    if (!context || st.disabled || !validPayload(length, bytes)) return -1;
    int id = context->acquire(kChannelPPP);
    if (id == 0) return -1;
    NetSession* session = context->session(kChannelPPP, id);
    if (!session) {
        context->release(id, kChannelPPP, 1);
        return -1;
    }
    int r = context->sendMessage(kChannelPPP, *session, bytes, static_cast<size_t>(length), false);
    // Every send connects anew. The session stays with its pool slot, as RRP's does: set
    // idle in the table, it would be handed to a second slot and shared by two sends.
    session->socket.close();
    session->clearKey();
    context->release(id, kChannelPPP, 1);
    return r;
}

int Net_Listen(const char* deviceId, const char* serviceKey, const char* version) {
    NetState& st = netState();
    ContextUse context(st);
    if (!context) return -1;
    PushIds ids{};
    snprintf(ids.deviceId, sizeof ids.deviceId, "%s", deviceId ? deviceId : "");
    snprintf(ids.serviceKey, sizeof ids.serviceKey, "%s", serviceKey ? serviceKey : "");
    snprintf(ids.version, sizeof ids.version, "%s", version ? version : "");
    std::lock_guard<std::mutex> g(st.threadLock);
    if (context->stopping()) return -1;
    try {
        st.listeners.push_back(pellox::life::startThread("net-listen", [c = context.get(), ids] { runListen(c, ids); }));
    } catch (const std::system_error&) {
        return -1;  // no thread to listen on
    }
    return 0;
}

void Net_Stop() {
    NetState& st = netState();
    st.httpStopped = true;
    std::lock_guard<std::mutex> g(st.useLock);
    if (st.context) st.context->stop();
}

void Net_Shutdown() {
    shutdown(netState());
}
