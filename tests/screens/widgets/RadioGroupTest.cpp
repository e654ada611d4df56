/*
 * Sends taps, drags and single touches to a row of three radio buttons and checks which one ends
 * up checked and who is told. Touches enter at the window and reach the group by their position,
 * so the layout built in the fixture decides what they hit. A change goes to the delegate with the
 * button's tag, while a touch that starts and ends on the background runs the group's callback
 * instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screens/widgets/Actor_RadioGroupView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

class CheckedLog : public Actor_RadioGroup_Delegate {
  public:
    void onCheckedChanged_checkedTag(Actor_RadioGroupView&, int tag) override { changes.push_back(tag); }
    std::vector<int> changes;
};

// Three buttons tagged 1 to 3 in a row, button 1 checked; the group sits at (0, 100)
// below the status bar, so a button's window rectangle is (x, 120, 100, 40).
class RadioGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        group = std::make_shared<Actor_RadioGroupView>(ui::Rect(0, 100, 320, 120));
        for (int tag = 1; tag <= 3; ++tag) {
            auto radio = std::make_shared<Actor_RadioBtn>(ui::Rect((tag - 1) * 100.0, 0, 100, 40));
            // The tag is what setCheckedRadio takes and what the delegate hears. Tags start at 1,
            // so the button with tag n is radios[n - 1].
            radio->setTag(tag);
            radios.push_back(radio);
            group->addSubview(radio);
        }
        group->setCell(&owner);
        group->setCallBack({[this] { ++noneSelected; }});
        // Checking a button from code is not reported: the delegate is already set here, yet its
        // log later holds only the buttons that were tapped.
        group->setCheckedRadio(1);
        h.startPlainScreen().addSubview(group);
        h.settle();
    }
    // The middle of a button in window coordinates: tag 2 gives x = 150, and y is 120 + 20 = 140.
    static ui::Point on(int tag) { return {(tag - 1) * 100.0 + 50, 140}; }
    std::vector<bool> checked() const {
        std::vector<bool> out;
        for (const auto& r : radios) out.push_back(r->isChecked());
        return out;
    }
    // Sends one phase of one finger, so a test can interleave two fingers.
    void press(int finger, const ui::Point& p, ui::TouchPhase phase) {
        h.window().sendTouches({ui::Window::TouchInput{finger, phase, p}});
    }

    UiHarness h;
    CheckedLog owner;
    std::shared_ptr<Actor_RadioGroupView> group;
    std::vector<std::shared_ptr<Actor_RadioBtn>> radios;
    int noneSelected = 0;
};

TEST_F(RadioGroupTest, LiftingOnTheButtonPressedChecksIt) {
    h.tap(on(2));
    EXPECT_EQ(group->checkedRadio(), 2);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(owner.changes, (std::vector<int>{2}));
    h.tap(on(2));
    EXPECT_EQ(owner.changes, (std::vector<int>{2})) << "the checked button again tells nothing";
    EXPECT_EQ(noneSelected, 0);
}

TEST_F(RadioGroupTest, OnlyTheButtonTheTouchStartedOnCanBeTaken) {
    // The group covers window y from 120 to 240 and the buttons end at 160, so a point at y = 200
    // is on the group's background. Only the touch that also began there counts as choosing none.
    const struct {
        const char* what;
        ui::Point from, to;
        int none;
    } cases[] = {
        {"slid off and lifted outside", on(2), {160, 200}, 0},
        {"pressed on 2, lifted on 3", on(2), on(3), 0},
        {"background to background", {160, 200}, {170, 210}, 1},
    };
    for (const auto& c : cases) {
        // The counter starts afresh for each case. The delegate's log is not cleared, because it
        // has to stay empty through all of them.
        noneSelected = 0;
        h.drag(c.from, c.to);
        EXPECT_EQ(checked(), (std::vector<bool>{true, false, false})) << c.what;
        EXPECT_FALSE(radios[1]->isHighlighted()) << c.what;
        EXPECT_TRUE(owner.changes.empty()) << c.what;
        EXPECT_EQ(noneSelected, c.none) << c.what;
    }
}

TEST_F(RadioGroupTest, AButtonsEdgeIsOutsideAndASecondFingerIsIgnored) {
    // The edge has a margin: x = 1 and x = 99 are inside, 0 and 99.5 are not. Neighbouring buttons
    // meet at a shared edge, which thus belongs to neither.
    EXPECT_FALSE(Actor_RadioGroupView::isPointInFrame_point({0, 0, 100, 40}, {0, 20}));
    EXPECT_TRUE(Actor_RadioGroupView::isPointInFrame_point({0, 0, 100, 40}, {1, 20}));
    EXPECT_TRUE(Actor_RadioGroupView::isPointInFrame_point({0, 0, 100, 40}, {99, 39}));
    EXPECT_FALSE(Actor_RadioGroupView::isPointInFrame_point({0, 0, 100, 40}, {99.5, 20}));

    press(1, on(2), ui::TouchPhase::Began);
    EXPECT_TRUE(radios[1]->isHighlighted());
    press(2, on(3), ui::TouchPhase::Began);
    EXPECT_FALSE(radios[2]->isHighlighted()) << "the second finger takes nothing";
    // The first finger still decides after the second came down. The second one lifts over button
    // 3 and adds nothing to the log.
    press(1, on(2), ui::TouchPhase::Ended);
    press(2, on(3), ui::TouchPhase::Ended);
    h.settle();
    EXPECT_EQ(owner.changes, (std::vector<int>{2}));
}

}  // namespace
}  // namespace pellox::test
