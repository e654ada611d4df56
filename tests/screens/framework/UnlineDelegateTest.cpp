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
        UserDataSend::Instance().takeUntold();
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
    workerTellsUnline();  // nobody to tell: nothing shows yet
    h.settle();
    EXPECT_EQ(nullptr, h.topPanel());
}

// Told while no screen shows: the next screen to show tells, once, and the user is logged
// out before that screen reads the login state.
TEST_F(UnlineDelegateTest, ANoticeWithNobodyToTellIsToldByTheNextScreen) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "signed in elsewhere");
        LoginUserInfo::Instance().setUserLogined(UserLoginState::Online);
        UserDataSend::Instance().setUserUnlineDelegate(nullptr);
        std::thread worker([refused] {
            if (refused) UserDataSend::Instance().userLoginAgain(std::string("told-in-a-test"), std::nullopt, std::nullopt);
            else UserDataSend::Instance().userUnline();
        });
        worker.join();
        EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());

        auto first = CellBase::create<PlainCell<74>>();
        auto nav = std::make_shared<UINavi>(first);
        h.start(nav);
        h.settle();
        ASSERT_TRUE(first->unlineAlert() && first->unlineAlert()->isVisible());
        EXPECT_EQ(refused ? "您的登录已失效，请重新登录" : "您的帐号已在其他设备上登录，为了保证帐号安全，您需要重新登录",
                  first->unlineAlert()->message());
        EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
        ASSERT_TRUE(h.answer(0));
        auto second = CellBase::create<PlainCell<75>>();
        nav->pushViewController_animated(second, false);
        h.settle();
        EXPECT_EQ(nullptr, second->unlineAlert()) << "told once";
        EXPECT_EQ(nullptr, h.topPanel());
    }
}

// The screen that asked for the notice went before it could show it: the screen shown
// tells instead.
TEST_F(UnlineDelegateTest, ANoticeForAScreenGoneIsToldByTheScreenShown) {
    auto shown = CellBase::create<PlainCell<76>>();
    auto nav = std::make_shared<UINavi>(shown);
    h.start(nav);
    h.settle();
    std::weak_ptr<ui::ViewController> gone;
    {
        auto asked = CellBase::create<PlainCell<77>>();
        gone = asked;
    }
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Online);
    std::thread worker([gone] { Cell::showUserUnlineHintFor(gone); });
    const bool told = h.waitUntil([&] { return shown->unlineAlert() && shown->unlineAlert()->isVisible(); });
    worker.join();  // its wait for the main thread ended as the main queue ran
    ASSERT_TRUE(told);
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    ASSERT_TRUE(h.answer(0));
}

}  // namespace
}  // namespace pellox::test
