/*
 * Checks how the phone layer reports its network status and its call events. The status is tested
 * first as a plain function of a list of interfaces, then as notifications that a started monitor
 * posts through the main run loop. Those tests replace the real network with an override and the
 * real time with a manual clock, both shared by the whole process, so the fixture resets them
 * around each test. Call events arrive on another thread instead, so that test guards its records
 * with a mutex and waits for them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/phone/CallCenter.h"
#include "platform/phone/Device.h"
#include "platform/phone/Reachability.h"
#include "support/wait/WaitFor.h"

using namespace pellox;
using phone::NetInterface;

namespace {

// An interface counts only if it is up, running, routable and not loopback. Among those that
// count, WiFi wins over the modem, and a cable is reported as WiFi.
TEST(Reachability, StatusComesFromInterfacesThatAreUpRunningAndRoutable) {
    auto iface = [](const char* name, bool up, bool running, bool loopback, bool routable) {
        return NetInterface{name, up, running, loopback, routable};
    };
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        phone::NetworkStatus status;
    };
    // eth0 and wwan0 appear with the same flags but give different results, so the kind of link is
    // told from the name.
    const Case cases[] = {
        {"nothing", {}, phone::NotReachable},
        {"loopback only", {iface("lo", true, true, true, true)}, phone::NotReachable},
        {"cable",
         {iface("lo", true, true, true, true), iface("eth0", true, true, false, true)},
         phone::ReachableViaWiFi},
        {"down", {iface("eth0", false, false, false, true)}, phone::NotReachable},
        {"up, no carrier", {iface("wlan0", true, false, false, true)}, phone::NotReachable},
        {"link-local address only", {iface("eth0", true, true, false, false)}, phone::NotReachable},
        {"modem only", {iface("wwan0", true, true, false, true)}, phone::ReachableViaWWAN},
        {"modem and wifi",
         {iface("ppp0", true, true, false, true), iface("wlan0", true, true, false, true)},
         phone::ReachableViaWiFi},
    };
    for (const Case& c : cases) EXPECT_EQ(phone::statusFromInterfaces(c.interfaces), c.status) << c.what;

    // The machine's own list at least has its loopback interface, which never counts.
    bool sawLoopback = false;
    for (const NetInterface& i : phone::readNetInterfaces()) sawLoopback = sawLoopback || i.loopback;
    EXPECT_TRUE(sawLoopback);
}

class ReachabilityNotifier : public ::testing::Test {
  protected:
    void SetUp() override {
        foundation::UiClock::shared().reset();
        // Time now moves only through advance(), so the tests can let 10000 ms go by without
        // sleeping.
        foundation::UiClock::shared().setManual(true);
        phone::resetDevice();
        // Set before a monitor starts, so that the first status reported does not depend on the
        // network of the machine running the test.
        phone::Reachability::setStatusOverride(phone::NotReachable);
        foundation::NotificationCenter::defaultCenter().addObserver(
            this, phone::kReachabilityChangedNotification, [this](const foundation::Notification& n) {
                // The pointer form of any_cast gives null for another type instead of throwing; -1
                // then lands in seen and fails the comparison.
                auto* const* r = std::any_cast<phone::Reachability*>(&n.object);
                seen.push_back(r ? (*r)->currentReachabilityStatus() : -1);
            });
        foundation::settleMainQueue();
    }
    void TearDown() override {
        // The observer captures this, so it goes first; the steps below could otherwise still post
        // to a fixture that is being torn down.
        foundation::NotificationCenter::defaultCenter().removeObserver(this);
        phone::resetDevice();
        foundation::settleMainQueue();
        foundation::UiClock::shared().reset();
    }
    std::vector<int> seen;
};

// Each status change is followed by settleMainQueue(), because posts arrive through the run loop.
// The expected record is the starting status, then one entry for the modem, although that status
// is set twice.
TEST_F(ReachabilityNotifier, PostsTheFirstStatusAndEachChangeOnceAndStopsWithTheMonitor) {
    auto monitor = phone::Reachability::reachabilityWithHostName("www.example.com");
    EXPECT_EQ(monitor->hostName(), "www.example.com");
    ASSERT_TRUE(monitor->startNotifier());
    EXPECT_TRUE(seen.empty()) << "reported on the run loop, not inside startNotifier";
    foundation::settleMainQueue();

    phone::Reachability::setStatusOverride(phone::ReachableViaWWAN);
    foundation::settleMainQueue();
    phone::Reachability::setStatusOverride(phone::ReachableViaWWAN);  // no change, no post
    foundation::settleMainQueue();
    // Gives anything timed the chance to run; a repeated check that finds the same status must not
    // post again.
    foundation::UiClock::shared().advance(10000);
    EXPECT_EQ(seen, (std::vector<int>{phone::NotReachable, phone::ReachableViaWWAN}));

    monitor->stopNotifier();
    phone::Reachability::setStatusOverride(phone::NotReachable);
    foundation::settleMainQueue();
    foundation::UiClock::shared().advance(10000);
    EXPECT_EQ(seen.size(), 2u);

    // A monitor dropped while notifying leaves nothing behind that could fire.
    monitor->startNotifier();
    // The monitor is destroyed while started, without stopNotifier(). The status change, the
    // settling and the advance below would each bring out a callback still pointing at it.
    monitor.reset();
    phone::Reachability::setStatusOverride(phone::ReachableViaWiFi);
    foundation::settleMainQueue();
    foundation::UiClock::shared().advance(10000);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(CallCenter, EventsReachEveryLiveCentreOffTheMainThreadOncePerEvent) {
    // Filled by the handler on a thread other than the main one and read by the test, hence the
    // mutex. Both records are declared before the centres, so they outlive the handlers that refer
    // to them.
    struct Heard {
        std::mutex m;
        std::vector<std::string> states;
        bool onMain = false;
    };
    Heard a, b;
    auto listen = [](phone::CallCenter& c, Heard& h) {
        c.setCallEventHandler([&h](const phone::Call& call) {
            std::lock_guard lock(h.m);
            // The flag is only ever raised, so a single call on the main thread is enough to fail
            // the check at the end.
            h.onMain = h.onMain || foundation::isMainThread();
            h.states.push_back(call.description());
        });
    };
    auto count = [](Heard& h) {
        std::lock_guard lock(h.m);
        return h.states.size();
    };
    phone::CallCenter first;
    listen(first, a);
    {
        phone::CallCenter second;
        listen(second, b);
        phone::CallCenter::simulateCallState(phone::kCallStateIncoming);
        phone::CallCenter::simulateCallState(phone::kCallStateDisconnected);
        // Must be reached before the block ends: the second centre is destroyed there, and events
        // still under way to it might never be counted.
        ASSERT_TRUE(test::waitFor([&] { return count(a) == 2 && count(b) == 2; }));
    }
    // The second centre is gone: only the first hears the next call.
    phone::CallCenter::simulateCallState(phone::kCallStateDialing, "7");
    // waitFor() polls count(), which takes the lock for each look; the lock below is taken only
    // afterwards, since holding it here would block the handler.
    ASSERT_TRUE(test::waitFor([&] { return count(a) == 3; }));
    std::lock_guard lock(a.m);
    EXPECT_FALSE(a.onMain);
    EXPECT_NE(a.states[0].find("[CTCallStateIncoming]"), std::string::npos);
    EXPECT_NE(a.states[1].find("[CTCallStateDisconnected]"), std::string::npos);
    EXPECT_NE(a.states[2].find("[CTCallStateDialing]"), std::string::npos);
    EXPECT_EQ(b.states.size(), 2u);
}

}  // namespace
