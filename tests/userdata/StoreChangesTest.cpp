// The stores' one notice of a change: posted on the main thread after rows changed on any
// thread or the account's file was switched, once for the changes of one turn, never for
// reads.
#include <gtest/gtest.h>

#include <thread>

#include "UserStoreCase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataChanges.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"

namespace userdatatest {
namespace {

using pellox::foundation::NotificationCenter;

// Counts delivered notices in notices_. A check takes the count before and after an action and
// compares the difference, so what earlier actions added does not matter.
class StoreChangesTest : public UserStoreCase {
  protected:
    // The opening read and the drain come before the observer is added. A notice caused by opening
    // the file is then delivered to nobody and notices_ starts at 0.
    void SetUp() override {
        UserStoreCase::SetUp();
        UserDataMarkIF::GetUserDataCnt();  // the file opened before counting
        pellox::foundation::settleMainQueue();
        NotificationCenter::defaultCenter().addObserver(this, kUserDataChangedNotification, [this](const auto&) {
            EXPECT_TRUE(pellox::foundation::isMainThread());
            ++notices_;
        });
    }
    // The observer goes first: its lambda holds this, and the switch back to the public account
    // may post once more. That last notice is drained while the case's folder is still in place.
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        UserDataCache::Instance().switchoverUserDB(kPublicAccount);
        pellox::foundation::settleMainQueue();
        UserStoreCase::TearDown();
    }
    // The notice arrives through the main queue, so the count is stale until the queue has been
    // run; read it through here, not from notices_.
    int settled() {
        pellox::foundation::settleMainQueue();
        return notices_;
    }
    // n shifts name, longitude and time, so different numbers give different rows: 10 gives
    // longitude 1060010000 and time 1766000010.
    static UserDataHistoryDestInfo destination(int n) {
        UserDataHistoryDestInfo d;
        d.name = "目的地" + std::to_string(n);
        d.stPos = GeoLocation(1060000000 + n * 1000, 360000000);
        d.time = userstore::secondsText(1766000000 + n);
        d.state = UserDataSyncState::InStep;
        return d;
    }

    int notices_ = 0;
};

// The cases share one store and depend on their order: the state case needs a row inserted by an
// earlier one, and the switch back needs the switch before it.
TEST_F(StoreChangesTest, WritesOfAnyThreadAndSwitchesAreToldOnceAReadNever) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; they reach the
        // stores through statics and singletons.
        void (*act)();
        int notices;
    };
    const Case cases[] = {
        {"reads", [] {
             UserDataHistoryDestIF::GetUserData();
             UserDataMarkIF::GetUserGroupData();
         }, 0},
        {"a write on the main thread", [] {
             UserDataHistoryDestInfo d = destination(1);
             UserDataHistoryDestIF::InsertUserData(d);
         }, 1},
        {"forty writes of a worker", [] {
             std::thread worker([] {
                 for (int n = 10; n < 50; ++n) {
                     UserDataHistoryDestInfo d = destination(n);
                     UserDataHistoryDestManger::Instance().insertUserData(d);
                 }
             });
             // The main thread waits here without running its queue, so the forty changes (10 to
             // 49) are all made before a notice can be delivered.
             worker.join();
         }, 1},
        {"a state written by a worker", [] {
             const auto all = UserDataHistoryDestIF::GetUserData();
             std::thread worker([id = all->front().infoID] {
                 UserDataHistoryDestManger::Instance().updateUserDataState(UserDataSyncState::Changed, id);
             });
             worker.join();
         }, 1},
        {"a statement that changes no row", [] {
             UserDataHistoryDestManger::Instance().deleteUserDataWithInfoID("no-such-record");
         }, 0},
        {"an account switch", [] { UserDataCache::Instance().switchoverUserDB("wb_user"); }, 1},
        {"a switch back", [] { UserDataCache::Instance().switchoverUserDB(kPublicAccount); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drained before acting, so a notice left from the case before is not counted for this
        // one.
        const int before = settled();
        c.act();
        EXPECT_EQ(settled() - before, c.notices);
    }
}

// A change told while the screens reload (during the notice) comes as a notice of its own.
TEST_F(StoreChangesTest, AChangeWhileTheNoticeIsDeliveredIsToldAgain) {
    bool wrote = false;
    NotificationCenter::defaultCenter().addObserver(&wrote, kUserDataChangedNotification, [&wrote](const auto&) {
        // Without this guard each notice would insert again and cause the next one without end.
        if (wrote) return;
        wrote = true;
        UserDataHistoryDestInfo d = destination(99);
        UserDataHistoryDestIF::InsertUserData(d);
    });
    UserDataHistoryDestInfo d = destination(98);
    UserDataHistoryDestIF::InsertUserData(d);
    // The insert of 98 gives the first notice; its delivery inserts 99, which gives the second.
    // One drain has to deliver both.
    EXPECT_EQ(settled(), 2);
    // Removed by its own key before wrote goes out of scope, since the lambda refers to it; the
    // fixture's observer stays.
    NotificationCenter::defaultCenter().removeObserver(&wrote);
}

}  // namespace
}  // namespace userdatatest
