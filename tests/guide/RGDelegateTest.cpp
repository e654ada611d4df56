/*
 * Checks how guidance events travel from a sender to the registered delegates, and how UI events
 * leave through the bridge. A sent event waits in the main queue; when the queue is drained, it is
 * offered to the delegates from the newest to the oldest until one answers 0. The test delegates
 * write to one shared log, so its order is the order of delivery across them. The dispatcher is a
 * single shared instance holding plain pointers, so the fixture takes out what a case has
 * registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/events/SendEvent.h"
#include "platform/foundation/RunLoop.h"

namespace {

using pellox::foundation::settleMainQueue;

// Records which handler ran; answers what it is told.
class Screen : public RGProtocol {
  public:
    // The answer steers the delivery: 1 lets the event go on to the next older delegate, 0 ends it
    // here.
    Screen(std::string name, std::vector<std::string>* log, int answer = 1)
        : m_name(std::move(name)), m_log(log), m_answer(answer) {}

    int dealCalcRouteFinish() override { return note("finish"); }
    int dealGuideUpdate() override { return note("update"); }
    int eyeeChanged() override {
        // The hook runs before the entry is logged and before the dispatcher gets its answer, so
        // what it changes in the delegate list happens in the middle of a delivery.
        if (onCamera) onCamera();
        return note("camera");
    }

    std::function<void()> onCamera;

  private:
    int note(const char* what) {
        m_log->push_back(m_name + ":" + what);
        return m_answer;
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    int m_answer;
};

// Handles only the route-finished event.
class Toast : public RGProtocol {
  public:
    // The other handlers stay those of RGProtocol, whose answer for an event with a handler is 0.
    explicit Toast(std::vector<std::string>* log) : m_log(log) {}
    int dealCalcRouteFinish() override {
        m_log->push_back("toast:finish");
        return 1;
    }

  private:
    std::vector<std::string>* m_log;
};

class RGDelegateTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Removal comes before the queue is drained: the delegates are locals of the test body and
        // are gone by now, so an event still waiting must not find them. A delegate may be listed
        // twice or already be removed.
        for (RGProtocol* d : registered) RGDelegate::Instance().deallocRGDelegate(d);
        settleMainQueue();
    }
    void add(RGProtocol* d) {
        RGDelegate::Instance().setRGDelegate(d);
        registered.push_back(d);
    }
    void send(uint16_t id) {
        RGDelegate::Instance().sendEventMessage_type(id, 0);
        // Draining at once lets a case read the log right after sending.
        settleMainQueue();
    }
    std::vector<RGProtocol*> registered;
    std::vector<std::string> log;
};

TEST_F(RGDelegateTest, NewestDelegateFirstUntilOneAnswersZero) {
    Screen older("A", &log), newer("B", &log, 0);
    add(&older);
    add(&newer);
    send(kRGEventCalcRouteFinish);
    EXPECT_EQ(log, std::vector<std::string>{"B:finish"});

    log.clear();
    Screen passing("C", &log, 1);
    add(&passing);
    // C answers 1 and passes the event on; B answers 0, so A is not reached this time either.
    send(kRGEventGuideUpdate);
    EXPECT_EQ(log, (std::vector<std::string>{"C:update", "B:update"}));
}

TEST_F(RGDelegateTest, ADelegateWithoutTheHandlerEndsTheDelivery) {
    Screen older("A", &log);
    Toast toast(&log);
    add(&older);
    add(&toast);
    send(kRGEventGuideUpdate);
    EXPECT_TRUE(log.empty()) << "the toast lacks the handler, so A does not see the event";
    send(kRGEventCalcRouteFinish);
    EXPECT_EQ(log, (std::vector<std::string>{"toast:finish", "A:finish"}));
}

TEST_F(RGDelegateTest, IdsWithoutAHandlerPassEveryDelegateUntouched) {
    Toast toast(&log);
    add(&toast);
    for (uint16_t id : {kUIEventGuidePointBubbleOn, uint16_t{0x4104}, uint16_t{0x1234}}) {
        // A result other than 0 means the delivery goes on. The last check is the contrast: that
        // id does have a handler, the toast does not override it, and the result is 0.
        EXPECT_NE(RGDelegate::dealDelegateByType_delegateType(&toast, id), 0) << id;
        send(id);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(RGDelegate::dealDelegateByType_delegateType(&toast, kRGEventBroadenShow), 0);
}

TEST_F(RGDelegateTest, EventsWithoutDelegatesAreDropped) {
    send(kRGEventCalcRouteFinish);
    Screen late("A", &log);
    add(&late);
    // A second drain shows that the event was not kept for a delegate registered later.
    settleMainQueue();
    EXPECT_TRUE(log.empty());
}

TEST_F(RGDelegateTest, EventsFromWorkerThreadsArriveOnTheMainThreadInOrder) {
    Screen screen("A", &log);
    add(&screen);
    std::thread worker([] {
        // Even k sends the finish event and odd k the update, so any swap or loss among the 20
        // shows in the log.
        for (int k = 0; k < 20; ++k) {
            RGDelegate::Instance().sendEventMessage_type(
                k % 2 ? kRGEventGuideUpdate : kRGEventCalcRouteFinish, 1);
        }
    });
    // Joining first means all 20 events are queued before the log is read; the handlers run only
    // in the drain below, so the log needs no lock.
    worker.join();
    EXPECT_TRUE(log.empty()) << "queued, not delivered on the sending thread";
    settleMainQueue();
    ASSERT_EQ(log.size(), 20u);
    for (size_t k = 0; k < log.size(); ++k) EXPECT_EQ(log[k], k % 2 ? "A:update" : "A:finish");
}

TEST_F(RGDelegateTest, AHandlerMayRemoveDelegatesWhileTheEventIsDelivered) {
    Screen oldest("A", &log), middle("B", &log), newest("C", &log);
    add(&oldest);
    add(&middle);
    add(&newest);
    // C answers 1, so B and A would be next in turn; only their removal during the delivery keeps
    // them out of the log.
    newest.onCamera = [&] {
        RGDelegate::Instance().deallocRGDelegate(&middle);
        RGDelegate::Instance().deallocRGDelegate(&oldest);
    };
    send(kRGEventEyeeChanged);
    EXPECT_EQ(log, std::vector<std::string>{"C:camera"}) << "positions gone are skipped";
    EXPECT_EQ(RGDelegate::Instance().delegateCount(), 1u);

    log.clear();
    add(&middle);
    // Registering twice is not merged: B is called once for each entry, both before the older C.
    add(&middle);
    send(kRGEventCalcRouteFinish);
    EXPECT_EQ(log, (std::vector<std::string>{"B:finish", "B:finish", "C:finish"}));
    RGDelegate::Instance().deallocRGDelegate(&middle);
    EXPECT_EQ(RGDelegate::Instance().delegateCount(), 1u) << "one removal removes both entries";
}

TEST(SendEvent, FiresTheLowSixteenBitsThroughTheBridge) {
    std::vector<uint16_t> fired;
    SendEvent::sendEventMassage_data(kUIEventCameraIconOn, nullptr);  // no bridge: dropped
    SendEvent::setEventBridge([&](uint16_t id) { fired.push_back(id); });
    SendEvent::sendEventMassage_data(kUIEventCameraIconOn, nullptr);
    // 0x10000 plus the id does not fit in 16 bits; the upper part is cut off and the bridge
    // receives the plain id.
    SendEvent::sendEventMassage_data(0x10000u + kUIEventCameraIconOff, nullptr);
    // The bridge holds a reference to the local vector, so it is cleared before the vector goes
    // out of scope.
    SendEvent::setEventBridge(nullptr);
    EXPECT_EQ(fired, (std::vector<uint16_t>{kUIEventCameraIconOn, kUIEventCameraIconOff}));
}

}  // namespace
