/*
 * Checks which event senders reach the interface's subscribers once the app has registered its
 * callbacks. Subscribers collect ids in one list while events are fired from a guidance thread,
 * from the location provider's hook and through the guidance delegates. Draining the main queue
 * delivers what was queued, so the list is compared only after that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "app/AppStartup.h"
#include "app/EngineEvents.h"
#include "engine/edb/EDB.h"
#include "engine/net/NetMiddleware.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/SendEvent.h"
#include "matching/location/LocationProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "screens/framework/UIEventSendAndBind.h"

namespace {

TEST(EventWiring, GuidanceAndTheLocationProviderFireIntoTheBridgeButDelegateIdsDoNot) {
    std::vector<uint16_t> heard;
    // Only the address matters: it identifies the subscriptions when they are removed.
    int observer = 0;
    for (uint16_t id : {EVENT_ID_GUIDE_EEYE_SHOW, EVENT_ID_LOCATION_STATE_CHANGED}) {
        UIEventSendAndBind::SubscribeEvent_usEventID_object(
            [&heard](const pellox::foundation::Notification& n) { heard.push_back(n.value<uint16_t>(kEventUserInfoKey)); },
            id, &observer);
    }
    App_RegisterEventCallbacks();
    // Sent and joined before the location event, yet expected second in the list. The subscriber
    // gets the id without the 0x10000 bit.
    std::thread guidance([] { SendEvent::sendEventMassage_data(0x10000u | EVENT_ID_GUIDE_EEYE_SHOW, nullptr); });
    guidance.join();
    ASSERT_TRUE(LocationProvider::GetInstance().hooks().fireEvent);
    LocationProvider::GetInstance().hooks().fireEvent(EVENT_ID_LOCATION_STATE_CHANGED);
    pellox::foundation::settleMainQueue();
    EXPECT_EQ(heard, (std::vector<uint16_t>{EVENT_ID_LOCATION_STATE_CHANGED, EVENT_ID_GUIDE_EEYE_SHOW}))
        << "on the main thread the location event is posted at once, guidance's is queued";

    // Ids of the guidance delegates' path never reach the bridge's subscribers.
    heard.clear();
    // These ids get subscribers too, so an empty list cannot come from nobody listening.
    for (uint16_t id : {EVENT_ID_ROUTE_CALC_FINISH, EVENT_ID_EEYE_CHANGED}) {
        UIEventSendAndBind::SubscribeEvent_usEventID_object(
            [&heard](const pellox::foundation::Notification& n) { heard.push_back(n.value<uint16_t>(kEventUserInfoKey)); },
            id, &observer);
        RGDelegate::Instance().sendEventMessage_type(id, 0);
    }
    pellox::foundation::settleMainQueue();
    EXPECT_TRUE(heard.empty());

    // The subscribers hold a reference to the local list, so they must go before it does. The
    // hooks below are process-wide and would stay set for later tests.
    pellox::foundation::NotificationCenter::defaultCenter().removeObserver(&observer);
    SendEvent::setEventBridge(nullptr);
    LocationProvider::GetInstance().hooks().fireEvent = nullptr;
    EDB_SetListener(nullptr, nullptr);
    Net_SetEventCallback(nullptr, nullptr);
}

}  // namespace
