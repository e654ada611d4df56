/*
 * Checks alerts and action sheets: which delegate calls they make and when, how they stack, and
 * how their contents are laid out. A recorder acts as delegate for both kinds and writes the
 * panel's title, the event and the button index to one log, so the order can be compared even
 * across panels. A tapped button reports the click at once and the dismissal after the fade, while
 * a dismissal by code reports no click. Taps go through h.tap() or h.answer(), and the log is read
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    Log log;
    // Optional reaction to an alert click, run after the click is logged. It lets a test act on
    // the alert from inside its own callback; left empty, it is skipped.
    std::function<void(AlertView&, int)> onClicked;
    void alertView_clickedButtonAtIndex(AlertView& a, int i) override {
        log.push_back(a.title() + ".clicked " + std::to_string(i));
        if (onClicked) onClicked(a, i);
    }
    void alertView_didDismissWithButtonIndex(AlertView& a, int i) override {
        log.push_back(a.title() + ".dismissed " + std::to_string(i));
    }
    void actionSheet_clickedButtonAtIndex(ActionSheet& s, int i) override {
        log.push_back(s.title() + ".clicked " + std::to_string(i));
    }
    void actionSheet_didDismissWithButtonIndex(ActionSheet& s, int i) override {
        log.push_back(s.title() + ".dismissed " + std::to_string(i));
    }
};

class PanelTest : public ::testing::Test {
protected:
    // Panels need a running window, so a bare screen is started beneath them.
    void SetUp() override { h.start(std::make_shared<ViewController>()); }
    test::UiHarness h;
    Recorder r;
};

TEST_F(PanelTest, AButtonGivesClickedThenDismissedAfterTheFade) {
    // The cancel title comes first and takes index 0; the further titles follow, so "否" is button
    // 1.
    auto alert = std::make_shared<AlertView>("提示", "您的帐号已在其他设备上登录", &r, "是", std::vector<std::string>{"否"});
    alert->show();
    h.settle();
    ASSERT_EQ(h.topPanel(), alert.get());
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "否");
    EXPECT_NE(h.findByText("您的帐号已在其他设备上登录"), nullptr);
    // Two opposite corners outside the alert hit the same view, so a single layer covers the
    // screen.
    EXPECT_EQ(h.window().hitTest({5, 5}), h.window().hitTest({315, 475})) << "the dimmed layer takes every touch";

    ASSERT_TRUE(h.tap(*alert->buttons()[1]));
    EXPECT_EQ(r.log, Log{"提示.clicked 1"});
    // The alert counts as hidden from the tap on, although its fade still runs and the dismissal
    // has not been reported yet.
    EXPECT_FALSE(alert->isVisible());
    h.advance(kPanelFadeMs);
    EXPECT_EQ(r.log, (Log{"提示.clicked 1", "提示.dismissed 1"}));
    EXPECT_EQ(h.topPanel(), nullptr);
    EXPECT_EQ(h.findByText("否"), nullptr);
}

TEST_F(PanelTest, DismissingByCodeReportsOnlyTheDismissalAndOnlyOnce) {
    auto alert = std::make_shared<AlertView>("A", "", &r);  // no buttons, like a waiting dialog
    alert->show();
    // The index is passed on to the delegate as given, even though this alert has no button 0. The
    // second call finds the alert already closed and adds no entry.
    alert->dismissWithClickedButtonIndex_animated(0, false);
    alert->dismissWithClickedButtonIndex_animated(0, false);
    EXPECT_EQ(r.log, Log{"A.dismissed 0"});

    // A delegate that closes the alert itself from its click handler gets one dismissal.
    auto b = std::make_shared<AlertView>("B", "", &r, "取消");
    // Closes the alert while its click is still being handled. The dismissal that normally follows
    // a click must not then report a second time.
    r.onClicked = [](AlertView& a, int i) { a.dismissWithClickedButtonIndex_animated(i, true); };
    b->show();
    // The dismissal is animated, yet it is in the log right after this call, so answer() also lets
    // the fade run out.
    EXPECT_TRUE(h.answer(0));
    EXPECT_EQ(r.log, (Log{"A.dismissed 0", "B.clicked 0", "B.dismissed 0"}));
    b->show();  // an alert can be shown again
    EXPECT_TRUE(b->isVisible());
}

TEST_F(PanelTest, AlertsStackTheNewestOnTop) {
    auto first = std::make_shared<AlertView>("first", "", &r, "好");
    auto second = std::make_shared<AlertView>("second", "", &r, "好");
    first->show();
    second->show();
    EXPECT_EQ(h.window().visiblePanels().size(), 2u);
    EXPECT_EQ(h.topPanel(), second.get());
    // Goes to the panel on top: the first answer closes "second" and uncovers "first", which takes
    // the next one.
    EXPECT_TRUE(h.answer(0));
    EXPECT_EQ(h.topPanel(), first.get());
    EXPECT_TRUE(h.answer(0));
    EXPECT_EQ(r.log, (Log{"second.clicked 0", "second.dismissed 0", "first.clicked 0", "first.dismissed 0"}));
    EXPECT_EQ(h.window().hitTest({5, 100}), h.window().rootViewController()->view()) << "touches reach the screen again";
}

TEST_F(PanelTest, ContentSitsBetweenTextsAndButtonsAndTheSheetOrdersItsButtons) {
    auto alert = std::make_shared<AlertView>("请稍候", "", &r, "取消");
    auto spinner = std::make_shared<View>(Rect(0, 0, 37, 37));
    alert->setContentView(spinner);
    alert->show();
    h.settle();
    // Converting to nullptr gives window coordinates, so the spinner and the button can be
    // compared although they lie in different views.
    const Rect s = spinner->convertRect_toView(spinner->bounds(), nullptr);
    const Rect b = alert->buttons()[0]->convertRect_toView(alert->buttons()[0]->bounds(), nullptr);
    // 160 is half the window's width of 320; a spinner 37 wide is centred when its left edge is at
    // 141.5.
    EXPECT_NEAR(s.origin.x + s.size.width / 2, 160, 0.5) << "centred";
    EXPECT_LT(s.origin.y + s.size.height, b.origin.y);
    // Clears the alert before the sheet is shown, and accounts for the first entry in the log
    // compared at the end.
    alert->dismissWithClickedButtonIndex_animated(0, false);

    // The indices follow the order on the sheet, not that of the arguments: "删除" is 0, "短信" 1,
    // "邮件" 2 and the cancel button last at 3. In an alert the cancel button is 0.
    auto sheet = std::make_shared<ActionSheet>("分享", &r, "取消", "删除", std::vector<std::string>{"短信", "邮件"});
    sheet->showInView(h.window().rootViewController()->view());
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "邮件");
    EXPECT_NEAR(sheet->frame().origin.y + sheet->frame().size.height, 480, 0.01) << "at the bottom";
    EXPECT_TRUE(h.answer(2));
    EXPECT_EQ(r.log, (Log{"请稍候.dismissed 0", "分享.clicked 2", "分享.dismissed 2"}));
}

}  // namespace
}  // namespace pellox::ui
