/*
 * Drives the dialogs of Cell through a real navigation stack: a screen asks for a dialog, the
 * harness answers it, and the test reads the hooks, the dialog id and the stack that result. The
 * id given at creation decides what an answer does, and it is 0 when no dialog is up.
 * RouteChangeTest builds on this for the question asked before a route is replaced, where the
 * guide state picks the text and the outcome. The last tests cover phone-call events and the alert
 * for an account signed in elsewhere. Guide state, route points and toast are shared by the whole
 * process, so tests must put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/events/EventIds.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/Cell.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {
namespace {

// A screen that writes its dialog hooks, with the dialog id it sees, into a log.
class DialogCell : public Cell {
  public:
    // Logs before calling the base class, whose handling may start an action or change the id;
    // logged afterwards, the entry could show another state.
    void dialogRespond_clickedButtonAtIndex(ui::AlertView& dialog, int index) override {
        log.push_back("clicked " + std::to_string(index) + " id " + std::to_string(m_iFlag));
        Cell::dialogRespond_clickedButtonAtIndex(dialog, index);
    }
    void dialogRespond_didDismissWithButtonIndex(ui::AlertView& dialog, int index) override {
        log.push_back("dismissed " + std::to_string(index) + " id " + std::to_string(m_iFlag));
        Cell::dialogRespond_didDismissWithButtonIndex(dialog, index);
    }
    bool dialogShown() const { return m_isDialogShow; }
    std::vector<std::string> log;
};

class CellDialogTest : public ::testing::Test {
  protected:
    // root stays below screen so that closing screen has something to go back to. The push is not
    // animated, so a test begins on a settled stack.
    void SetUp() override {
        root = CellBase::create<PlainCell<0>>();
        screen = CellBase::create<DialogCell>();
        nav = std::make_shared<UINavi>(root);
        nav->setNavigationBarHidden(true);
        h.start(nav);
        nav->pushViewController_animated(screen, false);
        h.settle();
    }
    void TearDown() override {
        UILib_UIDef::setAllStateNone();
        UICalcMethod::Instance().releaseEndPointInfo();
        UILib_UIDef::changeEndPostion()->clear();
        if (Toast* t = Toast::getToastObject()) t->removeToast();
    }
    // Null when no panel is up and also when the top panel is not an alert.
    ui::AlertView* shownAlert() { return dynamic_cast<ui::AlertView*>(h.topPanel()); }

    // Declared first and so destroyed last: the controller and the screens go while the harness is
    // still there.
    UiHarness h;
    std::shared_ptr<Cell> root;
    std::shared_ptr<DialogCell> screen;
    std::shared_ptr<UINavi> nav;
};

TEST_F(CellDialogTest, EachKindShowsItsTextsAndButtons) {
    struct Kind {
        int type;
        bool shown;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        bool spinner;
    };
    // Types 0 to 2 show the title, with a single blank for the message; 5 has a title of its own
    // and moves the given one to the message; 6 shows both. 7 and -1 bring up no dialog and must
    // leave the id at 0 instead of 41.
    const std::vector<Kind> kinds{
        {0, true, "T", " ", {"取消"}, true},
        {1, true, "T", " ", {"是", "否"}, false},
        {2, true, "T", " ", {}, true},
        {5, true, "定位服务没有打开", "T", {"我知道了"}, false},
        {6, true, "T", "M", {"以后再说", "“很好用，给个好评！”", "“不够好，说说意见！”"}, false},
        {7, false, "", "", {}, false},
        {-1, false, "", "", {}, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE("type " + std::to_string(k.type));
        screen->creatDialog_message_title_type(41, "M", "T", k.type);
        h.settle();
        ui::AlertView* alert = shownAlert();
        ASSERT_EQ(alert != nullptr, k.shown);
        EXPECT_EQ(screen->dialogShown(), k.shown);
        EXPECT_EQ(screen->dialogId(), k.shown ? 41 : 0);
        if (!alert) continue;
        EXPECT_EQ(alert, screen->cancelAlert());
        EXPECT_EQ(alert->title(), k.title);
        EXPECT_EQ(alert->message(), k.message);
        EXPECT_EQ(buttonTitles(*alert), k.buttons);
        EXPECT_EQ(h.findByName("dialogSpinner") != nullptr, k.spinner);
        if (k.type == 6) { EXPECT_EQ(alert, screen->m_AppraiseAlert()); }
        // Needed in each pass, since a dialog still up would make the next one be dropped.
        screen->cancelDialog();
        h.settle();
        EXPECT_EQ(h.topPanel(), nullptr);
    }
}

TEST_F(CellDialogTest, OneDialogAtATimeAndItsAnswersComeInOrder) {
    screen->creatDialog_message_title_type(7, "", "第一", kDialogYesNo);
    screen->creatDialog_message_title_type(8, "", "第二", kDialogYesNo);
    h.settle();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->title(), "第一") << "the second is dropped";
    EXPECT_EQ(screen->dialogId(), 7);
    // Both hooks still see id 7; it goes to 0 once the dismissal has been handled.
    ASSERT_TRUE(h.answer(1));
    EXPECT_EQ(screen->log, (std::vector<std::string>{"clicked 1 id 7", "dismissed 1 id 7"}));
    EXPECT_FALSE(screen->dialogShown());
    EXPECT_EQ(screen->dialogId(), 0);

    // Closing by code (the screen going away) clears the id first: no action runs.
    screen->log.clear();
    screen->creatDialog_message_title_type(9, "", "第三", kDialogYesNo);
    root->view();  // the screen below stays as it is
    // The dismissal reports button 0, which is yes in this dialog. With the id already 0 that
    // cannot be taken for an answer to dialog 9.
    screen->returnLastCell(false);
    h.settle();
    EXPECT_EQ(screen->log, (std::vector<std::string>{"dismissed 0 id 0"}));
    EXPECT_EQ(h.topPanel(), nullptr);
    EXPECT_FALSE(screen->dialogShown());
}

TEST_F(CellDialogTest, TheActivityOverlayCountsAsTheDialog) {
    screen->showActivityAlert();
    ui::View* overlay = screen->activityView();
    ASSERT_NE(overlay, nullptr);
    // The overlay hangs in the window and is not a panel, so topPanel stays null while it shows;
    // the screen itself has to turn the next dialog away.
    EXPECT_EQ(overlay->superview(), &h.window());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0.3);
    screen->creatDialog_message_title_type(3, "", "T", kDialogYesNo);
    EXPECT_EQ(h.topPanel(), nullptr) << "no dialog over the overlay";
    screen->hideActivityAlert();
    EXPECT_EQ(overlay->superview(), nullptr);
    screen->creatDialog_message_title_type(3, "", "T", kDialogYesNo);
    EXPECT_NE(h.topPanel(), nullptr);
}

// Sets up a screen about to replace the destination: start and temporary destination are known,
// the state is 1 so that setDist acts, and the planner is registered under the class name by which
// it is opened.
class RouteChangeTest : public CellDialogTest {
  protected:
    void SetUp() override {
        CellDialogTest::SetUp();
        names.add<PlainCell<30>>("Cell_Src_Route_Calc_Edit");
        UICalcMethod::Instance().setStartOff_strName(GeoLocation(1072000000, 367777468), "起点");
        UICalcMethod::Instance().setTempDestination_strName(GeoLocation(1072100000, 367787468), "新终点");
        screen->setSetDistHasRoutState(1);
    }
    // Exactly two screens: the planner has taken the place of the screen that asked, and root is
    // untouched. The number in PlainCell<30> makes a type of its own, so the cast tells the
    // planner from other plain cells.
    bool plannerOnTop() const {
        return nav->viewControllers().size() == 2 && nav->viewControllers()[0] == root &&
               dynamic_cast<PlainCell<30>*>(nav->topViewController()) != nullptr;
    }
    RegisteredCells names;
};

TEST_F(RouteChangeTest, TheQuestionFollowsTheGuideState) {
    EXPECT_FALSE(screen->setDistIfHasRoute()) << "no route: nothing to ask";
    EXPECT_EQ(h.topPanel(), nullptr);
    struct Case {
        void (*set)(uint8_t);
        const char* text;
    };
    // The state is not reset between passes, so the later texts also need the newer setter to win
    // over the earlier one. Guiding and demo are stopped; a bus or walking route is cleared.
    for (const Case& c : {Case{UILib_UIDef::setIsStartGuideState, "该操作将会停止当前导航，确定继续?"},
                          Case{UILib_UIDef::setISDSState, "该操作将会停止当前导航，确定继续?"},
                          Case{UILib_UIDef::setIsBusState, "该操作将会清除路线，确定继续?"},
                          Case{UILib_UIDef::setIsWalkState, "该操作将会清除路线，确定继续?"}}) {
        c.set(1);
        EXPECT_TRUE(Cell::getDistHasRoute());
        EXPECT_TRUE(screen->setStartIfHasRoute());
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->title(), c.text);
        EXPECT_EQ(screen->dialogId(), kDialogIdReplaceStart);
        screen->cancelDialog();
        h.settle();
    }
}

// Button 0 is yes and 1 is no. State 2 is the demo: no leaves it, the screen and the destination
// as they were, while yes opens the planner without ending the demo.
TEST_F(RouteChangeTest, NoChangesNothingYesInDemoGoesStraightToTheNewPoint) {
    UILib_UIDef::setISDSState(1);
    ASSERT_TRUE(screen->setDistIfHasRoute());
    ASSERT_TRUE(h.answer(1));  // "否"
    EXPECT_EQ(UILib_UIDef::getGuideState(), 2);
    EXPECT_EQ(nav->topViewController(), screen.get());
    EXPECT_FALSE(UICalcMethod::Instance().getHasEndInfo());

    ASSERT_TRUE(screen->setDistIfHasRoute());
    ASSERT_TRUE(h.answer(0));  // "是"
    ASSERT_TRUE(h.advanceUntil([&] { return !nav->isInTransition(); }));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 2) << "the demo keeps running";
    EXPECT_FALSE(UICalcMethod::Instance().getHasEndInfo()) << "the temporary point is not taken in a demo";
    EXPECT_TRUE(plannerOnTop());
}

TEST_F(RouteChangeTest, YesDuringABusRouteClearsItAndOpensThePlanner) {
    UILib_UIDef::setIsBusState(1);
    ASSERT_TRUE(screen->setDistIfHasRoute());
    ASSERT_TRUE(h.answer(0));
    ASSERT_TRUE(h.advanceUntil([&] { return !nav->isInTransition(); }));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    ASSERT_TRUE(UICalcMethod::Instance().getHasEndInfo());
    // The temporary destination from SetUp has become the end point.
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->stLocation(), GeoLocation(1072100000, 367787468));
    EXPECT_TRUE(plannerOnTop());

    // Id 501 releases the destination instead of opening anything.
    UILib_UIDef::setIsWalkState(1);
    auto& top = dynamic_cast<Cell&>(*nav->topViewController());
    // Asked on the planner, since the first screen has left the stack. The answer clears the route
    // and the planner stays on top.
    top.creatDialog_message_title_type(kDialogIdReplaceEnd, "", "?", kDialogYesNo);
    ASSERT_TRUE(h.answer(0));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_TRUE(plannerOnTop());
}

TEST_F(RouteChangeTest, WithoutAStartTheNewPointWaitsOnTheMap) {
    names.add<PlainCell<31>>("Cell_Map_FU_Normal");
    auto map = CellBase::create<PlainCell<31>>();
    // map lies between root and screen, so the way back has to stop there and not run on to the
    // root.
    ASSERT_TRUE(nav->setViewControllers_animated({root, map, screen}, false));
    h.settle();
    // Both the start info and the start location are emptied, so the point given in SetUp no
    // longer counts as a start.
    UICalcMethod::Instance().releaseStartPointInfo();
    UILib_UIDef::changeStartPostion()->setStLocation(GeoLocation());
    screen->setDist();
    h.settle();
    EXPECT_EQ(nav->topViewController(), map.get())
        << "back to the map of the guide state, not " << CellFactory::classNameOf(*nav->topViewController());
    ASSERT_NE(Toast::getToastObject(), nullptr);
    EXPECT_EQ(Toast::getToastObject()->text(), "未定位，请设置起点");

    // State 3 without a destination goes back to the map too; 0 does nothing.
    ASSERT_TRUE(nav->setViewControllers_animated({root, map, screen}, false));
    h.settle();
    screen->setSetDistHasRoutState(0);
    screen->setDist();
    EXPECT_EQ(nav->topViewController(), screen.get());
    screen->setSetDistHasRoutState(3);
    ASSERT_FALSE(UICalcMethod::Instance().getHasEndInfo());
    screen->setDist();
    h.settle();
    EXPECT_EQ(nav->topViewController(), map.get());
}

// 0x01 marks a call and 0x10 the background, and a call changes just its own bit: 0x10 becomes
// 0x11, then 0x10 again when it ends. An end without a call, the last row, must leave the
// background bit alone.
TEST_F(CellDialogTest, PhoneCallsSwitchPromptsOffUntilNeitherBitRemains) {
    struct Step {
        uint16_t event;
        int before;
        int after;
    };
    // A call in the foreground; a call while in the background.
    for (const Step& s : {Step{EVENT_ID_PHONE_CALL_ACTIVE, 0x00, 0x01}, Step{EVENT_ID_PHONE_CALL_ENDED, 0x01, 0x00},
                          Step{EVENT_ID_PHONE_CALL_ACTIVE, 0x10, 0x11}, Step{EVENT_ID_PHONE_CALL_ENDED, 0x11, 0x10},
                          Step{EVENT_ID_PHONE_CALL_ENDED, 0x10, 0x10}}) {
        UILib_UIDef::setIsBackGroundState(s.before);
        Cell::fireEvent(s.event);
        EXPECT_EQ(UILib_UIDef::getIsBackGroundState(), s.after) << "event " << s.event << " from " << s.before;
    }
    UILib_UIDef::setIsBackGroundState(0);
}

TEST_F(CellDialogTest, SignedInElsewhereCutsTheStackBackToTheAccountScreen) {
    RegisteredCells names;
    names.add<PlainCell<40>>("Cell_Set_UserQJ");
    auto account = CellBase::create<PlainCell<40>>();
    auto above = CellBase::create<DialogCell>();
    ASSERT_TRUE(nav->setViewControllers_animated({root, account, screen, above}, false));
    h.settle();

    std::thread worker([&] { above->showUserUnlineHint(); });
    // The worker waits for the main thread to show the alert, so this thread has to keep the
    // harness running before it joins; joining first would leave each waiting for the other.
    ASSERT_TRUE(h.waitUntil([&] { return above->unlineAlert() && above->unlineAlert()->isVisible(); }));
    worker.join();
    ui::AlertView* alert = shownAlert();
    ASSERT_EQ(alert, above->unlineAlert());
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您的帐号已在其他设备上登录，为了保证帐号安全，您需要重新登录");
    EXPECT_EQ(buttonTitles(*alert), std::vector<std::string>{"确定"});
    ASSERT_TRUE(h.answer(0));
    ASSERT_TRUE(h.advanceUntil([&] { return !nav->isInTransition(); }));
    // Both screens above the account screen are gone; root and the account screen are kept.
    EXPECT_EQ(nav->viewControllers(), (Cell::Stack{root, account}));

    // On the main thread it shows the same alert at once instead of waiting for itself.
    account.reset();
    auto& top = dynamic_cast<Cell&>(*nav->topViewController());
    top.showUserUnlineHint();
    EXPECT_EQ(h.topPanel(), top.unlineAlert());
    ASSERT_TRUE(h.answer(0));
    // The account screen is already on top, so the answer removes nothing.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace pellox::test
