// The push subscription: the listen thread subscribes, receives pushed codes and
// re-subscribes after a back-off; the keep-alive thread sends "^" while it stands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/net/NetReply.h"
#include "engine/net/NetState.h"
#include "engine/net/NetWaits.h"
#include "engine/net/ServiceCodes.h"
#include "engine/os/UPF.h"
#include "platform/life/Threads.h"

namespace pellox::net {
namespace {

constexpr char kSubscribe[] = "SUBSCRIBE:";
constexpr char kKeepAliveText[] = "^";

void runKeepAlive(NetContext* context) {
    NetState& st = netState();
    while (st.keepAliveRunning && !context->stopping()) {
        if (st.subscribed) {
            NetSession* session = context->session(kChannelPSP, st.pushSessionId);
            if (session) {
                // Only on the standing connection: reconnecting is the listen thread's
                // job, and a handshake here would race with its reads.
                std::lock_guard<std::mutex> g(session->io);
                // Checked again under the lock, because runListen may have ended the subscription
                // while this thread waited for it.
                if (st.subscribed && session->established()) {
                    context->sendMessage(kChannelPSP, *session, kKeepAliveText, 1, false);
                }
            }
        }
        if (!context->sleep(tuning::ms(kKeepAlive))) break;
    }
}

// Called after each successful subscription, but the flag lets one thread serve them all. The stop
// check is made under threadLock, which shutdown takes after stopping the context, so a thread
// started here is either seen and joined there or not started at all.
void startKeepAlive(NetContext* context) {
    NetState& st = netState();
    std::lock_guard<std::mutex> g(st.threadLock);
    if (st.keepAliveRunning || context->stopping()) return;
    // Running before the thread starts: it loops only while the flag is set.
    st.keepAliveRunning = 1;
    try {
        st.keepAlive = pellox::life::startThread("net-alive", [context] { runKeepAlive(context); });
    } catch (const std::system_error&) {
        st.keepAliveRunning = 0;  // no keep-alive this time; the next subscription tries again
        return;
    }
    if (auto hook = st.keepAliveStarted.load()) hook();
}

}  // namespace

void dispatchPush(const uint8_t* message, size_t length) {
    NetState& st = netState();
    // Event 0 means there is nothing to report for the code, and the callback is skipped.
    uint16_t event = pushEventForCode(parsePushCode(message, length));
    Net_EventCallback callback = st.callback;
    if (event != 0 && callback) callback(event, st.callbackArg);
}

// Body of a listen thread. It holds one PSP session for its whole life and alternates between
// subscribing, receiving until the connection ends, and waiting. The context pointer stays valid
// because shutdown joins the listeners before it destroys the context. If the net is still
// disabled, the thread ends at once without retrying.
void runListen(NetContext* context, PushIds ids) {
    NetState& st = netState();
    if (st.disabled) return;
    int id = context->acquire(kChannelPSP);
    if (id == 0) return;
    NetSession* session = context->session(kChannelPSP, id);
    if (!session) {
        context->release(id, kChannelPSP, 1);
        return;
    }
    {
        std::lock_guard<std::mutex> g(session->io);
        snprintf(context->pushIds[0], sizeof context->pushIds[0], "%s", ids.deviceId);
        snprintf(context->pushIds[1], sizeof context->pushIds[1], "%s", ids.serviceKey);
        snprintf(context->pushIds[2], sizeof context->pushIds[2], "%s", ids.version);
    }
    // Published before subscribed is set, so the keep-alive thread can find the session.
    st.pushSessionId = id;

    char first[160], second[160];
    snprintf(first, sizeof first, "%sms.%s", kSubscribe, ids.deviceId);
    snprintf(second, sizeof second, "%sns.%s.%s", kSubscribe, ids.serviceKey, ids.version);
    const PieceSink onMessage = [](const uint8_t* p, size_t n, bool) {
        dispatchPush(p, n);
        return 0;
    };

    const uint64_t base = tuning::ms(kPushBackoff);
    uint64_t wait = base;
    // While subscribing keeps failing, the waits are 2, 4, 8 and then 12 times the base. A success
    // resets the wait to the base, but the doubling after the connection ends makes the next one
    // twice the base.
    while (session->stop == 0 && !context->stopping()) {
        if (!st.subscribed) {
            int r1, r2;
            {
                std::lock_guard<std::mutex> g(session->io);
                session->clearKey();
                r1 = context->sendMessage(kChannelPSP, *session, first, strlen(first), false);
                // Sent even if the first message failed; the subscription stands only when both
                // succeed.
                r2 = context->sendMessage(kChannelPSP, *session, second, strlen(second), false);
            }
            if (r1 != 0 || r2 != 0) {
                wait *= 2;
            } else {
                st.subscribed = 1;
                startKeepAlive(context);
                wait = base;
            }
        }
        if (st.subscribed) {
            // Blocks here without the io lock, so that the keep-alive thread can send meanwhile.
            context->receivePushes(*session, onMessage);
            // Cleared before the lock is taken: a keep-alive already sending finishes before the
            // close, and one that gets the lock later sees the flag down and sends nothing.
            st.subscribed = 0;
            std::lock_guard<std::mutex> g(session->io);
            session->socket.close();
            session->clearKey();
            wait *= 2;
        }
        // Capping on each round also keeps the repeated doubling from overflowing.
        wait = std::min<uint64_t>(wait, 12 * base);
        UPF_DebugLog("[Net] push subscription: next attempt in %llu ms\n",
                     static_cast<unsigned long long>(wait));
        if (!context->sleep(static_cast<uint32_t>(wait))) break;
    }
    {
        std::lock_guard<std::mutex> g(session->io);
        session->socket.close();
    }
    // Lowered before the slot is given back, or the next listener on this session would leave its
    // loop at once.
    session->stop = 0;
    context->release(id, kChannelPSP, 1);
}

}  // namespace pellox::net
