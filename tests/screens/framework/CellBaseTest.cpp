/*
 * Checks the life cycle that CellBase gives its screens by running recording cells in a UI harness
 * and comparing the hooks they log, in exact order, with a list. The cells write through a pointer
 * into the fixture's log; take() hands the entries over and empties it, so a comparison covers
 * what happened since the last one. Further tests cover the orientations a mask admits, the hidden
 * bar of settings screens and the text fields they build. The tall-screen flag and the toast's
 * orientation are global and put back after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/geo/SysFlags.h"
#include "screens/framework/RecordingCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/text/TextField.h"
#include "screens/framework/CellFamilies.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

class CellBaseTest : public ::testing::Test {
  protected:
    void SetUp() override { Toast::setToastOrientation(1); }
    void TearDown() override {
        Sys_SetIPhone5(false);
        Toast::setToastOrientation(1);
    }
    HookLog take() { return std::exchange(log, {}); }

    // Cells also log while they are destroyed, so this has to outlive the screens and the harness,
    // which are local to a test.
    HookLog log;
};

TEST_F(CellBaseTest, FirstAppearanceThenComingBackRunTheHooksInOrder) {
    UiHarness h;
    auto a = CellBase::create<RecordingCell>("A", &log);
    auto nav = std::make_shared<UINavi>(a);
    h.start(nav);
    EXPECT_EQ(take(), (HookLog{"A.initSetDelegate", "A.bindME", "A.willJustAppear", "A.fristInCell",
                               "A.portrait(1)", "A.status(1)"}));

    std::weak_ptr<RecordingCell> gone;
    {
        // The inner block drops the test's reference, so the stack alone keeps B and the pop can
        // destroy it; gone then tells whether something else held on.
        auto b = CellBase::create<RecordingCell>("B", &log);
        gone = b;
        nav->pushViewController_animated(b, false);
    }
    h.settle();
    // The new screen runs its whole first appearance before the covered one gets didDisappear.
    EXPECT_EQ(take(), (HookLog{"B.initSetDelegate", "B.bindME", "B.willJustAppear", "B.fristInCell",
                               "B.portrait(1)", "B.status(1)", "A.didDisappear"}));

    nav->popViewControllerAnimated(false);
    h.settle();
    // Coming back runs no initSetDelegate, and notFirstInCell stands in for fristInCell. B's
    // deallocDelegate comes last, as it is destroyed.
    EXPECT_EQ(take(), (HookLog{"A.bindME", "A.willJustAppear", "A.notFirstInCell", "A.portrait(1)", "A.status(1)",
                               "B.didDisappear", "B.deallocDelegate"}));
    EXPECT_TRUE(gone.expired());
}

TEST_F(CellBaseTest, AReloadedViewStartsTheScreenAfresh) {
    UiHarness h;
    auto a = CellBase::create<RecordingCell>("A", &log);
    auto nav = std::make_shared<UINavi>(a);
    h.start(nav);
    // B gets no log, so just A's hooks are compared.
    nav->pushViewController_animated(CellBase::create<RecordingCell>("B", nullptr), false);
    h.settle();
    take();
    // Unloading the covered view makes the next appearance a first one: initSetDelegate and
    // fristInCell run again although A is the same object.
    ui::ViewController::receiveMemoryWarningAll();  // A's view is not in the window
    ASSERT_FALSE(a->isViewLoaded());
    nav->popViewControllerAnimated(false);
    h.settle();
    EXPECT_EQ(take(), (HookLog{"A.initSetDelegate", "A.bindME", "A.willJustAppear", "A.fristInCell",
                               "A.portrait(1)", "A.status(1)"}));
}

TEST_F(CellBaseTest, TheTallScreenUsesOnlyItsOwnPositionHooks) {
    UiHarness h(UiHarness::Options{.tall = true});
    Sys_SetIPhone5(true);
    // Mask 26 admits landscape; with mask 2 the rotation below would be refused.
    auto a = CellBase::create<RecordingCell>("A", &log, 26);
    h.start(std::make_shared<UINavi>(a));
    EXPECT_EQ(take(), (HookLog{"A.initSetDelegate", "A.bindME", "A.willJustAppear", "A.fristInCell",
                               "A.tallPortrait(1)"}));
    ASSERT_TRUE(h.rotateDevice(3));
    EXPECT_EQ(take(), (HookLog{"A.tallLandscape(3)"}));
}

TEST_F(CellBaseTest, OrientationsOtherThanLandscapePlaceViewsAsPortrait) {
    auto a = CellBase::create<RecordingCell>("A", &log);
    // doUpdataFace is called here without a window or a stack. 0, 5 and 6 fall back to the
    // portrait hook, with the number passed on as it is.
    for (int o : {1, 2, 5, 6, 0}) a->doUpdataFace(o);
    a->doUpdataFace(4);
    EXPECT_EQ(take(), (HookLog{"A.portrait(1)", "A.status(1)", "A.portrait(2)", "A.status(2)", "A.portrait(5)",
                               "A.status(5)", "A.portrait(6)", "A.status(6)", "A.portrait(0)", "A.status(0)",
                               "A.landscape(4)", "A.status(4)"}));
}

TEST_F(CellBaseTest, TheMaskDecidesWhichOrientationsTheStackTakes) {
    struct Case {
        int mask;
        int orientation;
        bool turns;
    };
    // The rows agree with testing bit 1 << orientation: 26 is 2 + 8 + 16, so 1, 3 and 4 turn,
    // while 2 (bit value 4) and 5 (bit value 32) do not. Mask 2 leaves orientation 1 alone.
    for (const Case& c : {Case{2, 1, true}, Case{2, 2, false}, Case{2, 3, false}, Case{2, 4, false},
                          Case{26, 3, true}, Case{26, 4, true}, Case{26, 2, false}, Case{26, 5, false}}) {
        auto cell = CellBase::create<RecordingCell>("A", nullptr, c.mask);
        EXPECT_EQ(cell->shouldAutorotateToInterfaceOrientation(c.orientation), c.turns)
            << "mask " << c.mask << ", orientation " << c.orientation;
    }

    UiHarness h;
    auto portrait = CellBase::create<RecordingCell>("P", &log);
    auto nav = std::make_shared<UINavi>(portrait);
    h.start(nav);
    EXPECT_FALSE(h.rotateDevice(3)) << "mask 2 refuses landscape";
    EXPECT_EQ(h.window().interfaceOrientation(), 1);

    auto turning = CellBase::create<RecordingCell>("T", &log, 26);
    nav->pushViewController_animated(turning, false);
    h.settle();
    take();
    ASSERT_TRUE(h.rotateDevice(4)) << "the navigation controller asks its top screen";
    // Turning runs just the placing hooks and none of the appearance ones; the entries of the push
    // were taken off above.
    EXPECT_EQ(take(), (HookLog{"T.landscape(4)", "T.status(4)"}));
    EXPECT_EQ(Toast::toastOrientation(), 4) << "the toast turns with the interface";
}

TEST_F(CellBaseTest, SettingsScreensHideTheNavigationBar) {
    UiHarness h;
    auto root = CellBase::create<RecordingCell>("A", nullptr);
    auto nav = std::make_shared<UINavi>(root);
    h.start(nav);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->pushViewController_animated(CellBase::create<Cell_Set_Base>(), false);
    h.settle();
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

TEST_F(CellBaseTest, TextFieldsOfTheSettingsFormsFollowTheirType) {
    using ui::KeyboardType;
    struct Case {
        int type;
        KeyboardType keyboard;
        bool secure;
    };
    // Types 1, 5 and 6 bring up the number pad, 3 the e-mail keyboard, and 2 hides the text. The
    // rest, -1 included, give a plain field, so a negative type still yields one.
    for (const Case& c : {Case{0, KeyboardType::Default, false}, Case{1, KeyboardType::NumberPad, false},
                          Case{2, KeyboardType::Default, true}, Case{3, KeyboardType::EmailAddress, false},
                          Case{4, KeyboardType::Default, false}, Case{5, KeyboardType::NumberPad, false},
                          Case{6, KeyboardType::NumberPad, false}, Case{7, KeyboardType::Default, false},
                          Case{-1, KeyboardType::Default, false}}) {
        auto field = Cell_Set_Base::textFieldWithType_placeholder(c.type, "请输入");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->keyboardType(), c.keyboard) << "type " << c.type;
        EXPECT_EQ(field->isSecureTextEntry(), c.secure) << "type " << c.type;
        EXPECT_EQ(field->placeholder(), "请输入");
        EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Done);
        EXPECT_EQ(field->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
        EXPECT_EQ(field->autocapitalizationType(), ui::AutocapitalizationType::None);
        EXPECT_EQ(field->autoresizingMask() & ui::kFlexibleWidth, ui::kFlexibleWidth);
    }
}

}  // namespace
}  // namespace pellox::test
