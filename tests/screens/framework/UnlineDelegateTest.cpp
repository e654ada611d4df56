// The screen the sync worker tells of a sign-in elsewhere: the one about to show, reached
// from the worker's thread, and never one that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/ui/AlertView.h"
#include "screens/framework/Cell.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserDataSend.h"

namespace pellox::test {
namespace {

class UnlineDelegateTest : public ::testing::Test {
  protected:
    void TearDown() override {
        LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
        LoginUserInfo::Instance().setUserAccount(std::string(kPublicAccount));
    }
    // What the worker does on a renewal answered "signed in elsewhere", on a thread of its own.
    static void workerTellsUnline() {
        std::thread worker([] { UserDataSend::Instance().userUnline(); });
        worker.join();
    }

    UiHarness h;
};

TEST_F(UnlineDelegateTest, TheScreenAboutToShowIsToldOnTheMainThreadAndTheUserLoggedOut) {
    auto root = CellBase::create<PlainCell<70>>();
    auto top = CellBase::create<PlainCell<71>>();
    auto nav = std::make_shared<UINavi>(root);
    h.start(nav);
    h.settle();
    nav->pushViewController_animated(top, false);
    h.settle();
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Online);

    std::thread worker([] { UserDataSend::Instance().userUnline(); });
    ASSERT_TRUE(h.waitUntil([&] { return top->unlineAlert() && top->unlineAlert()->isVisible(); }));
    worker.join();
    EXPECT_EQ(nullptr, root->unlineAlert());
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount());
    ASSERT_TRUE(h.answer(0));

    // Back on the root, it is the one told.
    nav->popViewControllerAnimated(false);
    h.settle();
    std::thread again([] { UserDataSend::Instance().userUnline(); });
    ASSERT_TRUE(h.waitUntil([&] { return root->unlineAlert() && root->unlineAlert()->isVisible(); }));
    again.join();
    ASSERT_TRUE(h.answer(0));
}

TEST_F(UnlineDelegateTest, AScreenGoneIsNeverCalledAndOnlyTheShownOneClearsTheDelegate) {
    auto shown = CellBase::create<PlainCell<72>>();
    auto older = CellBase::create<PlainCell<73>>();
    older->viewWillAppear(false);
    shown->viewWillAppear(false);
    ASSERT_NE(nullptr, UserDataSend::Instance().userUnlineDelegate());

    older.reset();
    EXPECT_NE(nullptr, UserDataSend::Instance().userUnlineDelegate()) << "the shown screen stays told";
    shown.reset();
    EXPECT_EQ(nullptr, UserDataSend::Instance().userUnlineDelegate());
    workerTellsUnline();  // nobody to tell: nothing happens
    h.settle();
    EXPECT_EQ(nullptr, h.topPanel());
}

}  // namespace
}  // namespace pellox::test
