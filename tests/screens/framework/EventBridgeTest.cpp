/*
 * Checks how events reach their subscribers through UIEventSendAndBind and the notification
 * centre. An event fired on the main thread is delivered before the call returns; one fired on a
 * worker, or through the engine's entry, is queued until the harness runs the main loop. Screens
 * subscribe in their bind hook and hear events only while on top. The tests therefore set onBind
 * before a screen goes onto a stack, and settle before they look at the effects of queued work.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "screens/framework/RecordingCell.h"
#include "platform/foundation/RunLoop.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using foundation::Notification;

// A service that stays subscribed (not a screen).
struct Listener {
    // The three vectors grow together, one entry per notification, so the same index describes the
    // same event.
    std::vector<uint16_t> ids;
    std::vector<bool> onMain;
    std::vector<std::any> objects;

    void subscribe(uint16_t id) {
        // The handler captures this, and this is also the observer key that the destructor
        // removes, so a subscribed Listener must stay at its address until then.
        UIEventSendAndBind::SubscribeEvent_usEventID_object(
            [this](const Notification& n) {
                ids.push_back(n.value<uint16_t>(kEventUserInfoKey));
                onMain.push_back(foundation::isMainThread());
                objects.push_back(n.object);
            },
            id, this);
    }
    ~Listener() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }
};

class EventBridgeTest : public ::testing::Test {
  protected:
    HookLog log;  // outlives the harness, which takes the screens off the window
    UiHarness h;
};

TEST_F(EventBridgeTest, AWorkersEventsReachTheMainThreadWithTheirObject) {
    Listener listener;
    listener.subscribe(EVENT_ID_GPS_CHANGED);
    listener.subscribe(EVENT_ID_RECOMMEND_PICTURE_LOADED);
    // A weak pointer, so that the test itself does not keep the object alive and expired() tells
    // whether the queued posting does.
    std::weak_ptr<std::string> picture;
    std::thread worker([&picture] {
        auto object = std::make_shared<std::string>("picture");
        picture = object;
        UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
        UIEventSendAndBind::fireEventWithObject_object(EVENT_ID_RECOMMEND_PICTURE_LOADED, object);
    });
    // Joining ends the worker's own reference and makes it valid to read picture here. The main
    // loop has not run yet.
    worker.join();
    EXPECT_TRUE(listener.ids.empty()) << "a worker's fire is only queued";
    EXPECT_FALSE(picture.expired()) << "the queued posting keeps its object";
    ASSERT_TRUE(h.waitUntil([&] { return listener.ids.size() == 2; }));
    EXPECT_EQ(listener.ids, (std::vector<uint16_t>{EVENT_ID_GPS_CHANGED, EVENT_ID_RECOMMEND_PICTURE_LOADED}));
    EXPECT_EQ(listener.onMain, (std::vector<bool>{true, true}));
    // fireEvent carries no object, so the handler gets an empty any. The other event's any must
    // hold exactly the shared_ptr type that was fired, or any_cast gives null.
    EXPECT_FALSE(listener.objects[0].has_value());
    auto* got = std::any_cast<std::shared_ptr<std::string>>(&listener.objects[1]);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(**got, "picture");
}

TEST_F(EventBridgeTest, OnTheMainThreadFireIsImmediateAndTheEngineEntryWaitsForTheCurrentWork) {
    Listener listener;
    listener.subscribe(EVENT_ID_UPDATE_FORCE);
    UIEventSendAndBind::fireEvent(EVENT_ID_UPDATE_FORCE);
    EXPECT_EQ(listener.ids.size(), 1u) << "delivered before fireEvent returned";

    UIEventSendAndBind::EngfireEvent(EVENT_ID_UPDATE_FORCE);
    EXPECT_EQ(listener.ids.size(), 1u) << "the engine's entry is always queued";
    h.settle();
    EXPECT_EQ(listener.ids.size(), 2u);

    // Nobody listens to this one: dropped quietly.
    UIEventSendAndBind::fireEvent(EVENT_ID_SEARCH_FINISH);
    UIEventSendAndBind::EngfireEvent(EVENT_ID_SEARCH_FINISH);
    h.settle();
    EXPECT_EQ(listener.ids.size(), 2u);
}

TEST_F(EventBridgeTest, NamedNotificationsAndIdsShareOneUnsubscribe) {
    int keyboard = 0;
    int gps = 0;
    auto cell = CellBase::create<RecordingCell>("A", &log);
    cell->onBind = [&](RecordingCell& c) {
        c.SubscribeEvent_strEventID("UIKeyboardWillShowNotification", [&](const Notification&) { ++keyboard; });
        c.SubscribeEvent_usEventID(EVENT_ID_GPS_CHANGED, [&](const Notification&) { ++gps; });
    };
    h.start(std::make_shared<UINavi>(cell));
    foundation::NotificationCenter::defaultCenter().post("UIKeyboardWillShowNotification");
    UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
    EXPECT_EQ(keyboard, 1);
    EXPECT_EQ(gps, 1);
    // One call drops both kinds of subscription, so both counters must stay at 1 through the
    // second round.
    cell->UnsubscribeAllEvent();
    foundation::NotificationCenter::defaultCenter().post("UIKeyboardWillShowNotification");
    UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
    EXPECT_EQ(keyboard, 1);
    EXPECT_EQ(gps, 1);
}

TEST_F(EventBridgeTest, ACoveredScreenHearsNothingUntilItIsOnTopAgain) {
    std::vector<std::string> heard;
    // id is copied into both lambdas because the parameter may be gone when they run; heard is
    // taken by reference and must outlive the handlers.
    auto subscribeAs = [&heard](const std::string& id) {
        return [&heard, id](RecordingCell& c) {
            c.SubscribeEvent_usEventID(EVENT_ID_GPS_CHANGED, [&heard, id](const Notification&) { heard.push_back(id); });
        };
    };
    auto a = CellBase::create<RecordingCell>("A", &log);
    a->onBind = subscribeAs("A");
    auto nav = std::make_shared<UINavi>(a);
    h.start(nav);
    UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
    EXPECT_EQ(heard, (std::vector<std::string>{"A"}));

    auto b = CellBase::create<RecordingCell>("B", &log);
    b->onBind = subscribeAs("B");
    nav->pushViewController_animated(b, false);
    h.settle();
    heard.clear();
    UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
    EXPECT_EQ(heard, (std::vector<std::string>{"B"}));

    nav->popViewControllerAnimated(false);
    h.settle();
    heard.clear();
    UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
    // Exactly one A: coming back to the top restores the subscription once, without doubling it,
    // and B is no longer heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"A"}));
}

TEST_F(EventBridgeTest, AHandlerThatPopsItsOwnScreenFinishesBeforeTheScreenGoes) {
    auto a = CellBase::create<RecordingCell>("A", &log);
    auto nav = std::make_shared<UINavi>(a);
    h.start(nav);

    bool released = false;
    // Starts as true so that a handler that never runs fails the test too.
    bool releasedInsideHandler = true;
    int laterHandlers = 0;
    {
        // The block ends the test's own reference to the screen, leaving it to the navigation
        // stack, so that the pop can release it.
        auto b = CellBase::create<RecordingCell>("B", &log);
        b->onRelease = [&released] { released = true; };
        b->onBind = [&](RecordingCell& cell) {
            // self is a plain pointer; a captured shared_ptr would let the screen's own
            // subscription keep it alive.
            cell.SubscribeEvent_usEventID(EVENT_ID_ANIMATION_VIEW_CLOSE, [&, self = &cell](const Notification&) {
                self->navigationController()->popViewControllerAnimated(false);
                // The screen is still whole here: its fields may be used after the pop.
                self->setTitle("popped");
                releasedInsideHandler = released;
            });
            // A second observer of the same posting, subscribed after the first.
            cell.SubscribeEvent_usEventID(EVENT_ID_ANIMATION_VIEW_CLOSE,
                                          [&laterHandlers](const Notification&) { ++laterHandlers; });
        };
        nav->pushViewController_animated(b, false);
        h.settle();
    }
    UIEventSendAndBind::fireEvent(EVENT_ID_ANIMATION_VIEW_CLOSE);
    EXPECT_FALSE(releasedInsideHandler);
    EXPECT_EQ(laterHandlers, 0) << "observers removed during the delivery are skipped";
    // fireEvent has returned, but the release is only expected after the pending main-loop work
    // has run.
    h.settle();
    EXPECT_TRUE(released) << "the screen goes once the posting is delivered";
    EXPECT_EQ(nav->topViewController(), a.get());
}

}  // namespace
}  // namespace pellox::test
