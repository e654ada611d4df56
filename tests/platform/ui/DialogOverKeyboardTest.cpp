// A dialog over a field takes every touch while it is up: the keyboard lies under it with
// the screen, and its keys, the desktop's keys, Escape and a tap on the dimmed ground reach
// nothing; once the dialog goes the keyboard types again. An alert's own field has the
// keyboard above the alert.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShownHost.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/text/KeyboardLayout.h"
#include "platform/ui/text/TextField.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

// Counts how often the field's return key gets through, which tells a blocked search key from one
// that acted without changing the text.
struct Returns : TextFieldDelegate {
    int returns = 0;
    bool textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }
};

class DialogOverKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = &h.startPlainScreen();
        field = std::make_shared<TextField>(Rect(10, 10, 300, 31));
        field->setReturnKeyType(ReturnKeyType::Search);
        field->setDelegate(&returns);
        root->addSubview(field);
        h.settle();
        host = shownHost(h);
        // A fatal failure in SetUp keeps gtest from running the test body, so press never sends to
        // a null host.
        ASSERT_NE(nullptr, host);
    }
    // The middle of a key as the window shows it.
    Point keyCentre(const std::string& caption) {
        // Key frames are relative to the keyboard, so its window origin is added: a key centred at
        // (20, 30) on a keyboard at y 264 is at (20, 294). An unknown caption fails the test and
        // gives the window's corner.
        const Rect board = Keyboard::frameInWindow(h.window());
        for (const KeyboardKey& k : shownKeyboardKeys(h.window())) {
            if (k.label == caption) return {board.minX() + rectCenter(k.frame).x, board.minY() + rectCenter(k.frame).y};
        }
        ADD_FAILURE() << "no key " << caption;
        return {};
    }
    // Sends a desktop key to the host widget, a different way in from tapKeyboardKey, which
    // touches the drawn key. sendEvent returns after the event is handled, so the event can live
    // on the stack.
    void press(int key, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(host, &e);
        h.settle();
    }

    test::UiHarness h;
    View* root = nullptr;
    QWidget* host = nullptr;
    Returns returns;
    std::shared_ptr<TextField> field;
};

TEST_F(DialogOverKeyboardTest, NoKeyReachesAFieldUnderADialogUntilItGoes) {
    struct Cover {
        const char* what;
        // Shows the cover; gives what takes it away again.
        std::function<std::function<void()>()> show;
    };
    // Declared outside the table because the functions that take a cover away capture by reference
    // and run after show has returned.
    std::shared_ptr<ModalPanel> panel;
    std::shared_ptr<View> overlay;
    const Cover covers[] = {
        {"an alert asking 是 or 否",
         [&] {
             panel = std::make_shared<AlertView>("确认清空历史输入吗？", " ", nullptr, "是", std::vector<std::string>{"否"});
             static_cast<AlertView&>(*panel).show();
             return std::function<void()>([&] { EXPECT_TRUE(h.answer(1)); });
         }},
        {"a waiting alert without buttons",
         [&] {
             panel = std::make_shared<AlertView>("数据正在获取中...", " ", nullptr);
             static_cast<AlertView&>(*panel).show();
             // There is no button to answer with, so this one is dismissed by code.
             return std::function<void()>([&] { panel->dismissWithClickedButtonIndex_animated(0, false); });
         }},
        {"an action sheet",
         [&] {
             auto sheet = std::make_shared<ActionSheet>("", nullptr, "取消", "", std::vector<std::string>{"标记点", "电子眼"});
             sheet->showInView(root);
             // The local sheet is gone when show returns; the closing function reaches it through
             // panel instead.
             panel = sheet;
             return std::function<void()>([&] { EXPECT_TRUE(h.answer(panel->cancelButtonIndex())); });
         }},
        {"a waiting overlay laid on the window",
         [&] {
             // A plain view, not a dialog class: what counts is that it lies over the window, not
             // what type it has.
             overlay = std::make_shared<View>(h.window().bounds());
             overlay->setBackgroundColor(blackColor());
             overlay->setAlpha(0.3);
             h.window().addSubview(overlay);
             return std::function<void()>([&] { overlay->removeFromSuperview(); });
         }},
        {"a screen presented over it",
         [&] {
             auto shown = std::make_shared<ViewController>();
             shown->view()->setBackgroundColor(Color::rgb(0x2050C0));
             EXPECT_TRUE(h.window().rootViewController()->presentViewController_animated_completion(shown, false));
             return std::function<void()>(
                 [&] { EXPECT_TRUE(h.window().rootViewController()->dismissViewControllerAnimated_completion(false)); });
         }},
    };
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.what);
        // The field and its delegate serve all the covers, so each pass has to start from empty
        // text and a zero count.
        field->setText("");
        returns.returns = 0;
        ASSERT_TRUE(h.tap(*field));
        h.advance(kKeyboardAnimationMs);
        ASSERT_TRUE(h.tapKeyboardKey("a"));
        ASSERT_EQ("a", field->textValue());
        // The colour of a key with nothing over it, kept to compare with the same spot under the
        // cover and after it.
        const Color face = h.pixel(keyCentre("s"));

        const std::function<void()> takeAway = c.show();
        h.settle();
        // Focus and typing are separate: the field stays first responder and the keyboard stays
        // up, as checked below, yet there is no target for keys.
        EXPECT_EQ(nullptr, h.window().typingTarget());
        EXPECT_FALSE(UiDriver::near(face, h.pixel(keyCentre("s")))) << "the keyboard shows as before";
        // True means just that the touch was made at the key's place. Whether it typed shows in
        // the field's text further down.
        for (const char* key : {"q", "w", "⌫", "搜索"}) EXPECT_TRUE(h.tapKeyboardKey(key)) << key;
        EXPECT_TRUE(h.tapKeyboardCloseKey());
        press(Qt::Key_X, "x");
        press(Qt::Key_Backspace);
        press(Qt::Key_Return);
        EXPECT_FALSE(h.type("x"));
        EXPECT_FALSE(h.pressEscape());
        h.tap({160, 30});  // on the dialog's dimmed ground, not on a field
        // Gives anything late, such as a press that is still counting, its time to act before the
        // field is read.
        h.advance(kLongPressMinimumMs);
        EXPECT_EQ("a", field->textValue());
        EXPECT_EQ(0, returns.returns) << "its search key searched";
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_TRUE(Keyboard::isVisible(h.window()));

        takeAway();
        h.settle();
        // The target comes back without a new tap on the field, because it never lost focus.
        EXPECT_EQ(field.get(), h.window().typingTarget());
        EXPECT_TRUE(UiDriver::near(face, h.pixel(keyCentre("s"))));
        ASSERT_TRUE(h.tapKeyboardKey("q"));
        press(Qt::Key_W, "w");
        ASSERT_TRUE(h.tapKeyboardKey("搜索"));
        // The a dates from before the cover, q comes from the drawn keyboard and w from the
        // desktop; anything typed under the cover would stand between a and q.
        EXPECT_EQ("aqw", field->textValue());
        EXPECT_EQ(1, returns.returns);
        // Drops focus so that the next pass opens the keyboard from the start with its own tap.
        h.window().endEditing(true);
        h.settle();
    }
}

TEST_F(DialogOverKeyboardTest, AnAlertsOwnFieldTypesOnTheKeyboardAboveIt) {
    ASSERT_TRUE(h.tap(*field));
    auto named = std::make_shared<AlertView>("输入组名", "", nullptr, "确定", std::vector<std::string>{"取消"});
    auto name = std::make_shared<TextField>(Rect(0, 0, 250, 31));
    name->setBorderStyle(TextBorderStyle::RoundedRect);
    named->setContentView(name);
    named->show();
    h.settle();
    // The alert is up but its field has no focus yet, so this key must go nowhere, neither to the
    // field below nor to the one in the alert.
    ASSERT_TRUE(h.tapKeyboardKey("y"));
    EXPECT_EQ("", field->textValue()) << "typed under the alert";
    ASSERT_TRUE(h.tap(*name));
    h.advance(kKeyboardAnimationMs);
    EXPECT_EQ(name.get(), h.window().typingTarget());
    ASSERT_TRUE(h.tapKeyboardKey("z"));
    press(Qt::Key_X, "x");
    // Both ways of typing reach the alert's field: z by touch and x from the desktop.
    EXPECT_EQ("zx", name->textValue());
    EXPECT_EQ("", field->textValue());
    EXPECT_TRUE(h.answer(1));
    // The keyboard leaves with the alert's field and does not stay up for the field underneath,
    // which had focus before.
    EXPECT_FALSE(Keyboard::isVisible(h.window()));
}

}  // namespace
}  // namespace pellox::ui
