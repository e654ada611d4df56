/*
 * Puts a navigation controller on the test harness, calls stack methods on its screens, and
 * compares the controllers left behind with an expected list, bottom first. Each test starts with
 * only the root screen. Changes are requested on a screen but read back from the navigation
 * controller once the harness has settled. Further tests cover creation by class name, transition
 * settings and toast placement. Guide state, study manager and toast are process-wide, so the
 * fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/text/TextField.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Cell_Spectaular_Study.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/StudyFolders.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UINavi.h"
#include "screens/framework/UseAndStudyManger.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using Stack = Cell::Stack;
using ui::ViewTransition;

class RotatingCell : public Cell {
  public:
    int supportedUIRotate() override { return 30; }
};

class CellStackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = CellBase::create<PlainCell<0>>();
        nav = std::make_shared<UINavi>(root);
        nav->setNavigationBarHidden(true);
        h.start(nav);
    }
    // The test body's locals are already gone here, including the manager whose address the
    // tutorial test handed to Cell, so that pointer is cleared before the next test pushes a
    // screen.
    void TearDown() override {
        UILib_UIDef::setAllStateNone();
        Cell::setStudyManager(nullptr);
        if (Toast* t = Toast::getToastObject()) t->removeToast();
    }
    void setStack(const Stack& stack) {
        ASSERT_TRUE(nav->setViewControllers_animated(stack, false));
        h.settle();
    }
    // The cast to a reference throws std::bad_cast when the top controller is not a Cell, so a
    // wrong screen ends the test instead of yielding null.
    Cell& top() { return dynamic_cast<Cell&>(*nav->topViewController()); }
    void settle() { ASSERT_TRUE(h.advanceUntil([&] { return !nav->isInTransition(); })); }

    // Declared first and so destroyed last, after nav and root have given up their references.
    UiHarness h;
    std::shared_ptr<Cell> root;
    std::shared_ptr<UINavi> nav;
};

TEST_F(CellStackTest, AScreensTutorialSlipsInAboveItOnlyTheFirstTime) {
    StudyFolders folders({{"PlainCell<1>", "1,0,;study_one.png"}, {"PlainCell<2>", "1,0,;study_two.png"}});
    UseAndStudyManger manager(folders.data.slash(), folders.shipped());
    ASSERT_TRUE(manager.dealUpDataUseAndStudy(false));
    Cell::setStudyManager(&manager);

    auto first = CellBase::create<PlainCell<1>>();
    root->pushToViewController_animated(first, false);
    h.settle();
    // One push adds two entries: root, the pushed screen, and its tutorial on top.
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->viewControllers()[1], first);
    EXPECT_NE(dynamic_cast<Cell_Spectaular_Study*>(nav->topViewController()), nullptr);

    auto second = CellBase::create<PlainCell<1>>();
    top().pushToViewController_animated(second, false);
    h.settle();
    // The first tutorial was not closed, so the stack is root, first, tutorial, second: 3 + 1.
    ASSERT_EQ(nav->viewControllers().size(), 4u) << "the tutorial of a class shows once";
    EXPECT_EQ(nav->topViewController(), second.get());

    // Replacing all but the bottom also brings the new screen's tutorial along.
    auto other = CellBase::create<PlainCell<2>>();
    // PlainCell<2> has not been shown yet, so its tutorial is still due. The call is animated,
    // hence the wait for the transition before the stack is read.
    top().addCellOnMainWhitoutOther_admin(other, true);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->viewControllers()[0], root);
    EXPECT_EQ(nav->viewControllers()[1], other);
    EXPECT_NE(dynamic_cast<Cell_Spectaular_Study*>(nav->topViewController()), nullptr);
    // Closing the tutorial reveals the screen.
    auto* close = h.findByName("closeButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(h.tap(*close));
    settle();
    EXPECT_EQ(nav->topViewController(), other.get());
}

TEST_F(CellStackTest, StackOperationsLeaveTheStackAsTheirRulesSay) {
    RegisteredCells names;
    // popToCell_animated and the lookups below take these registered names, not the C++ class
    // names. PlainCell<3> gets none because no case looks it up.
    names.add<PlainCell<1>>("One").add<DerivedCell<1>>("DerivedOne").add<PlainCell<2>>("Two");
    auto b = CellBase::create<PlainCell<1>>();
    auto c = CellBase::create<DerivedCell<1>>();
    auto d = CellBase::create<PlainCell<2>>();
    auto e = CellBase::create<PlainCell<3>>();
    const Stack full{root, b, c, d};
    struct Case {
        const char* what;
        Stack start;
        std::function<void(Cell&)> op;
        Stack expected;
    };
    // The count cases fix the limits for four screens: returning 2 leaves root and b, 3 leaves
    // root, while 0, 4 and 9 change nothing. Popping to a class that is not found goes to the
    // bottom, and an empty replacement is ignored.
    const std::vector<Case> cases{
        {"pop to the lowest of a class", full, [](Cell& t) { t.popToCell_animated("One", false); }, {root, b}},
        {"pop to a subclass", full, [](Cell& t) { t.popToCell_animated("DerivedOne", false); }, {root, b, c}},
        {"pop to a class not on the stack goes to the bottom", full,
         [](Cell& t) { t.popToCell_animated("Cell_D_FUDS", false); }, {root}},
        {"pop to the main screen", full, [](Cell& t) { t.popToMainCell(false); }, {root}},
        {"pop to the main screen alone", {root}, [](Cell& t) { t.popToMainCell(false); }, {root}},
        {"return the last", full, [](Cell& t) { t.returnLastCell(false); }, {root, b, c}},
        {"return the last alone", {root}, [](Cell& t) { t.returnLastCell(false); }, {root}},
        {"return two", full, [](Cell& t) { t.returnNumCell_admin(2, false); }, {root, b}},
        {"return three", full, [](Cell& t) { t.returnNumCell_admin(3, false); }, {root}},
        {"return as many as the stack holds", full, [](Cell& t) { t.returnNumCell_admin(4, true); }, full},
        {"return more than the stack holds", full, [](Cell& t) { t.returnNumCell_admin(9, false); }, full},
        {"return none", full, [](Cell& t) { t.returnNumCell_admin(0, false); }, full},
        {"replace with nothing", full, [](Cell& t) { t.modifyControllerArray({}); }, full},
        {"replace", full, [&](Cell& t) { t.modifyControllerArray({root, d}); }, {root, d}},
        {"above the main screen", full, [&](Cell& t) { t.aboveToMainCell_animated(e, false); }, {root, e}},
        {"on the main screen without others", full, [&](Cell& t) { t.addCellOnMainWhitoutOther_admin(e, false); },
         {root, e}},
        {"push", {root, b}, [&](Cell& t) { t.pushToViewController_animated(e, false); }, {root, b, e}},
    };
    // The whole stack is set anew for each case, so e, which several cases use, is off the stack
    // again before it is next pushed.
    for (const Case& k : cases) {
        setStack(k.start);
        k.op(top());
        settle();
        // The entries are shared pointers, so this demands the same screen objects in the same
        // order, not just the same classes.
        EXPECT_EQ(nav->viewControllers(), k.expected) << k.what;
    }

    setStack(full);
    Cell& t = top();
    EXPECT_TRUE(t.hasTheCell("One"));
    EXPECT_TRUE(t.hasTheCell("DerivedOne"));
    EXPECT_FALSE(t.hasTheCell("Cell_Set_UserQJ"));
    EXPECT_EQ(t.getObjectForCalss("One"), b) << "the lowest screen of the class";
    EXPECT_EQ(t.getObjectForCalss("DerivedOne"), c);
    EXPECT_EQ(t.getObjectForCalss("Cell_Set_UserQJ"), nullptr);
    EXPECT_TRUE(t.cellIsOnShow(d.get()));
    EXPECT_FALSE(t.cellIsOnShow(b.get()));
}

TEST_F(CellStackTest, TheGuideStateChoosesTheMapScreenToGoBackTo) {
    RegisteredCells names;
    // Class PlainCell<10 + n> carries the name of the map screen for guide state n. maps and
    // states below use the same index, so the order must agree in all three.
    names.add<PlainCell<10>>("Cell_Map_FU_Normal")
        .add<PlainCell<11>>("Cell_D_FUGuide")
        .add<PlainCell<12>>("Cell_D_FUDS")
        .add<PlainCell<13>>("Cell_BW_BusFU")
        .add<PlainCell<14>>("Cell_BW_WalkFU");
    const Stack maps{CellBase::create<PlainCell<10>>(), CellBase::create<PlainCell<11>>(),
                     CellBase::create<PlainCell<12>>(), CellBase::create<PlainCell<13>>(),
                     CellBase::create<PlainCell<14>>()};
    // Only the first entry clears the state. The others follow one another without a reset, so
    // each setter must also displace the state set before it.
    const std::vector<std::function<void()>> states{
        [] { UILib_UIDef::setAllStateNone(); },     [] { UILib_UIDef::setIsStartGuideState(1); },
        [] { UILib_UIDef::setISDSState(1); },       [] { UILib_UIDef::setIsBusState(1); },
        [] { UILib_UIDef::setIsWalkState(1); }};
    for (size_t state = 0; state < states.size(); ++state) {
        Stack stack = maps;
        // The extra screen on top gives MaxReturnCell something to leave. All five map screens lie
        // below it, so the guide state alone decides the target: state 3 removes the extra screen
        // and maps[4] and stops at maps[3].
        stack.push_back(CellBase::create<PlainCell<20>>());
        setStack(stack);
        states[state]();
        ASSERT_EQ(UILib_UIDef::getGuideState(), static_cast<int>(state));
        top().MaxReturnCell(false);
        settle();
        EXPECT_EQ(nav->topViewController(), maps[state].get()) << "guide state " << state;
    }
}

TEST_F(CellStackTest, ScreensAreMadeByClassNameOnlyWhenTheClassHasAnEntry) {
    // Must run before the registration below: without an entry the factory gives null, the push
    // returns false and the stack keeps its one screen.
    EXPECT_EQ(CellFactory::Instance().makeCell("Cell_Set_Opinion"), nullptr);
    EXPECT_FALSE(root->pushCellNamed_animated("Cell_Set_Opinion", false));
    EXPECT_FALSE(root->pushCellNamed_animated("Cell_Set_Opinion", false)) << "asked again: still nothing";
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    RegisteredCells names;
    names.add<PlainCell<5>>("Cell_Set_Opinion");
    EXPECT_TRUE(root->pushCellNamed_animated("Cell_Set_Opinion", false));
    h.settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<PlainCell<5>*>(nav->topViewController()), nullptr);
    EXPECT_EQ(CellFactory::classNameOf(*nav->topViewController()), "PlainCell<5>");
    EXPECT_TRUE(top().hasTheCell("Cell_Set_Opinion"));
}

TEST_F(CellStackTest, TransitionKindsAndDirectionsFollowTheInterfaceOrientation) {
    auto turning = CellBase::create<RotatingCell>();
    setStack({root, turning});
    struct Kind {
        int kind;
        ViewTransition::Type type;
        double duration;
    };
    // Kinds 1 to 4 last 0.2 and kinds 5 to 8 last 0.5. The out-of-range kinds 0 and 9 fall back to
    // MoveIn at 0.2, the same as kind 2.
    for (const Kind& k : {Kind{1, ViewTransition::Type::Fade, 0.2}, Kind{2, ViewTransition::Type::MoveIn, 0.2},
                          Kind{3, ViewTransition::Type::Push, 0.2}, Kind{4, ViewTransition::Type::Reveal, 0.2},
                          Kind{5, ViewTransition::Type::FlipFromLeft, 0.5},
                          Kind{6, ViewTransition::Type::FlipFromRight, 0.5},
                          Kind{7, ViewTransition::Type::CurlUp, 0.5}, Kind{8, ViewTransition::Type::CurlDown, 0.5},
                          Kind{0, ViewTransition::Type::MoveIn, 0.2}, Kind{9, ViewTransition::Type::MoveIn, 0.2}}) {
        // No stack change happens between the rounds, so each call has to replace the transition
        // still pending from the last.
        turning->setAnimation_subType(k.kind, 1);
        const ViewTransition* t = nav->pendingTransition();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->type, k.type) << "kind " << k.kind;
        EXPECT_DOUBLE_EQ(t->duration, k.duration) << "kind " << k.kind;
    }

    // Asked direction (1 right, 2 left, 3 top, 4 bottom) by status-bar orientation.
    const std::map<int, std::vector<int>> turned{
        {1, {1, 2, 3, 4}}, {2, {2, 1, 4, 3}}, {3, {3, 4, 2, 1}}, {4, {4, 3, 1, 2}}};
    // In orientation 3, for example, asked right (1) becomes top (3), and asked top (3) becomes
    // left (2).
    for (const auto& [orientation, directions] : turned) {
        ASSERT_TRUE(h.rotateDevice(orientation));
        for (int asked = 1; asked <= 4; ++asked)
            EXPECT_EQ(Cell::checkAnimationDirectWithSubType(asked), directions[asked - 1])
                << "orientation " << orientation << ", asked " << asked;
        // Values outside 1 to 4 come back unchanged in each orientation.
        EXPECT_EQ(Cell::checkAnimationDirectWithSubType(0), 0);
        EXPECT_EQ(Cell::checkAnimationDirectWithSubType(5), 5);
    }
    ASSERT_TRUE(h.rotateDevice(4));
    turning->setAnimation_subType(3, 1);  // right becomes bottom
    EXPECT_EQ(nav->pendingTransition()->direction, ViewTransition::Direction::FromBottom);
    turning->setAnimation_subType(3, 7);  // an unknown direction comes from the top
    EXPECT_EQ(nav->pendingTransition()->direction, ViewTransition::Direction::FromTop);
    ASSERT_TRUE(h.rotateDevice(1));

    // The transition shows on the next change, also one made without the platform's animation.
    turning->setAnimation_subType(1, 0);
    // The pop uses up the pending transition at once. The checks come before any settling, while
    // its animation is still on the navigation view.
    turning->returnLastCell(false);
    EXPECT_EQ(nav->pendingTransition(), nullptr);
    EXPECT_TRUE(nav->view()->hasAnimations());
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(CellStackTest, ToastsSitAboveTheKeyboardWhileItIsUp) {
    auto field = std::make_shared<ui::TextField>(ui::Rect(10, 10, 200, 30));
    root->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    h.settle();
    EXPECT_FLOAT_EQ(root->keyboardHeight(), 216);
    EXPECT_DOUBLE_EQ(root->keyboardSize().width, 320);
    root->showToast("已保存");
    ui::Button* box = Toast::getToastObject()->view();
    ASSERT_NE(box, nullptr);
    // The screen is 480 high and the keyboard 216, so the keyboard's top edge is at 264. The box
    // ends 20 above that, at 244; a box 40 high would be centred at 224.
    EXPECT_DOUBLE_EQ(box->center().y, 480 - 216 - box->frame().size.height / 2 - 20);

    ASSERT_TRUE(field->resignFirstResponder());
    h.settle();
    EXPECT_FLOAT_EQ(root->keyboardHeight(), 0);
    root->showToast("已保存");
    // With the keyboard gone the centre is a fixed 45 from the bottom, at 435, whatever the box's
    // height. Top gravity mirrors this at 45.
    EXPECT_DOUBLE_EQ(Toast::getToastObject()->view()->center().y, 480 - 45);
    root->showToast_gravity("顶部", ToastGravityTop);
    EXPECT_DOUBLE_EQ(Toast::getToastObject()->view()->center().y, 45);
    root->showToast_duration("短", 500);
    // Advancing by exactly the requested duration is enough for the toast to be gone.
    h.advance(500);
    EXPECT_FALSE(Toast::getToastObject()->isOnScreen());
}

}  // namespace
}  // namespace pellox::test
