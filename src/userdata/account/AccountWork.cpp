#include "userdata/account/AccountWork.h"

#include <atomic>

#include "platform/foundation/HttpClient.h"
#include "platform/life/WayOut.h"
#include "platform/phone/SerialQueue.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"

namespace accountwork {
namespace {

std::atomic<int> g_running{0};
std::atomic<bool> g_made{false};

pellox::phone::SerialQueue& queue() {
    // Made before the queue so that they outlive the work it runs at exit: the queue's end
    // runs what is left, and a login reaches all of these (the merge's runner included).
    LoginUserInfo::Instance();
    UserDataSend::Instance();
    Login::Instance();
    UserDataCache::Instance().mergeRunning();
    HttpClient::prepare();
    static pellox::phone::SerialQueue queue;
    if (!g_made.exchange(true)) {
        // A login under way ends before the merge it starts is waited for.
        pellox::life::atWayOut(pellox::life::Stage::kAccountWork, "account work", [] { queue.stop(); });
    }
    return queue;
}

}  // namespace

void run(std::function<void()> work) {
    ++g_running;
    queue().async([work = std::move(work)] {
        work();
        --g_running;
    });
}

int running() { return g_running.load(); }

void drain() {
    if (g_made) queue().drain();
}

}  // namespace accountwork
