#include "demo/MonkeyRest.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "demo/HeadlessApp.h"
#include "engine/os/THP.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/life/Threads.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDriver.h"
#include "screens/settings/Cell_QJNice.h"
#include "userdata/account/AccountWork.h"

namespace demo {
namespace {

using pellox::foundation::UiClock;

// The app's threads that each fetch what a screen shows, hand it to the main loop and end:
// a search, a pressed place's address, a page's contents, the data versions, a token
// renewal, the merge of a login's data, a pass of the user data's sync.
const char* const kAnswerThreads[] = {"search", "longpress", "content", "version", "renewal", "merge", "sync"};
// While the app is busy the run looks again after this much real time.
constexpr int kLookAgainMs = 2;

// Guidance's time on its own thread: the interface clock as the last step left it.
std::atomic<int64_t> gClockMs{0};
int64_t gEpochSeconds = 0;

bool answering(const std::string& thread) {
    return std::find(std::begin(kAnswerThreads), std::end(kAnswerThreads), thread) != std::end(kAnswerThreads);
}

// The job pool (the feedback chat's sends and replies, push messages) is at rest once each
// of its two workers has taken a probe after what it was handed before: the first probe
// holds its worker until the second comes, so that both cannot go to one worker.
struct PoolProbe {
    std::mutex lock;
    std::condition_variable arrived;
    int in = 0;
    bool over = false;
};

void poolProbe(void* arg) {
    std::unique_ptr<std::shared_ptr<PoolProbe>> held(static_cast<std::shared_ptr<PoolProbe>*>(arg));
    PoolProbe& probe = **held;
    std::unique_lock<std::mutex> lock(probe.lock);
    ++probe.in;
    probe.arrived.notify_all();
    probe.arrived.wait(lock, [&] { return probe.in >= 2 || probe.over; });
}

bool poolAtRest(int boundMs) {
    auto probe = std::make_shared<PoolProbe>();
    for (int worker = 0; worker < 2; ++worker) {
        auto* arg = new std::shared_ptr<PoolProbe>(probe);
        if (THP_PostJob(poolProbe, arg, THP_WAKE_BIT, 2) != 0) {
            delete arg;
            std::lock_guard<std::mutex> lock(probe->lock);
            probe->over = true;
            probe->arrived.notify_all();
            return true;  // a pool that takes no work has none
        }
    }
    const auto both = [&] {
        std::lock_guard<std::mutex> lock(probe->lock);
        return probe->in >= 2;
    };
    // Its jobs may hand the main loop their answers meanwhile.
    const bool rested = pellox::foundation::waitOnMainUntil(both, boundMs);
    std::lock_guard<std::mutex> lock(probe->lock);
    probe->over = true;
    probe->arrived.notify_all();
    return rested;
}

}  // namespace

bool MonkeyRest::picturesComing() const {
    const pellox::ui::NavigationController* navigation = app_.navigation();
    if (!navigation) return false;
    for (const auto& screen : navigation->viewControllers())
        if (const auto* list = dynamic_cast<const Cell_QJNice*>(screen.get()); list && list->iconsPending() > 0)
            return true;
    return false;
}

void MonkeyRest::start() {
    UiClock& clock = UiClock::shared();
    gClockMs = clock.nowMs();
    gEpochSeconds = static_cast<int64_t>(std::time(nullptr)) - gClockMs / 1000;
    guideclock::setNowForTest([] { return gEpochSeconds + gClockMs.load() / 1000; });
    SimulatorGuide::Instance().setHandClock(true);
    RoadMatchingService::setHandClock(true);
    timer_ = clock.schedule(SimulatorGuide::kStepMs, SimulatorGuide::kStepMs, [this] { step(); });
}

void MonkeyRest::stop() {
    if (!timer_) return;
    UiClock::shared().cancel(timer_);
    timer_ = 0;
    RoadMatchingService::setHandClock(false);
    SimulatorGuide::Instance().setHandClock(false);
    guideclock::setNowForTest(nullptr);
}

void MonkeyRest::step() {
    gClockMs = UiClock::shared().nowMs();
    // As the simulated drive's thread: a step while it runs, and the one that ends it.
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    const bool simulating = simulator.getSimulatorStatus() != SimulatorGuide::kStopped;
    if (simulating || simulating_) simulator.tick();
    simulating_ = simulating;
    settle();
    // Each position of the estimate due in the step, taken through guidance before the next.
    long left = static_cast<long>(SimulatorGuide::kStepMs);
    while (RoadMatchingService::advanceClock(&left)) settle();
}

bool MonkeyRest::settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs_);
    const auto left = [&] {
        return static_cast<int>(
            std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     until - std::chrono::steady_clock::now()).count()));
    };
    // The window laid out each time: rows coming into view ask for their pictures.
    pellox::ui::UiDriver& ui = app_.ui();
    for (;;) {
        ui.settle();
        // The pool last: what the others answered may hand it work.
        if (busy().empty() && poolAtRest(left())) {
            ui.settle();
            if (busy().empty()) return true;
        }
        if (left() == 0 || pellox::foundation::quitRequested()) return false;
        pellox::foundation::waitOnMainUntil([this] { return busy().empty(); }, kLookAgainMs);
    }
}

std::string MonkeyRest::busy() const {
    std::string out;
    const auto add = [&](const char* what) { out += (out.empty() ? "" : ", ") + std::string(what); };
    if (pellox::foundation::pendingMainQueue() > 0) add("the main queue");
    if (RGCalcRouteControl::Instance().isCalculating()) add("a route");
    if (accountwork::running() > 0) add("the account work");
    if (!RoadMatchingService::idle()) add("map matching");
    if (!GuideControl::Instance().waitIdle(0)) add("guidance");
    if (picturesComing()) add("a list's pictures");
    for (const std::string& thread : pellox::life::runningThreads())
        if (answering(thread)) add(thread.c_str());
    return out;
}

}  // namespace demo
