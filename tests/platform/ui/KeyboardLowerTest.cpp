// The keyboard goes down by a tap outside the fields, by Escape and by the close key that
// every layout has; what acts on a tap of its own (fields, controls, rows a list selects,
// the keys, the edit menu) and what is no tap (a drag, a hold, two fingers) leave it up.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShownHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/KeyboardLayout.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/TextField.h"
#include "ui/KeyboardLog.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;
// The keyboard takes the bottom 216 points of a screen 480 high: 264 + 216 = 480. The hide entry
// names the same size moved down to y 480, just below the screen. Both logs are compared whole, so
// an extra show or hide fails a case too.
const Log kShown{"show (0,264,320,216)"};
const Log kShownAndHidden{"show (0,264,320,216)", "hide (0,480,320,216)"};

// Serves both lists of the form as data source and delegate, so selected counts the selections of
// the two together.
struct OneRow : TableViewDataSource, TableViewDelegate {
    int selected = 0;
    int tableView_numberOfRowsInSection(TableView&, int) override { return 1; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
        cell->textLabel()->setText("一行");
        return cell;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath&) override { ++selected; }
};

// Is the delegate of both fields. The answer is read when a field is asked to end, so a test can
// flip allowEnd while a field is being edited.
struct Refusing : TextFieldDelegate {
    bool allowEnd = true;
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
};

// A form above where the keyboard rises: two fields, a label, a live and a dead button, a
// list that selects its row and one that does not.
class KeyboardLowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        View& root = h.startPlainScreen();
        name = field(root, "name", 10);
        other = field(root, "other", 45);
        label = std::make_shared<Label>(Rect(10, 80, 300, 20));
        label->setText("说明文字");
        root.addSubview(label);
        button = std::make_shared<Button>(Rect(10, 104, 140, 32));
        button->setTitle_forState("确定", kControlStateNormal);
        button->addTarget(ControlEvent::TouchUpInside, [this] { ++pressed; });
        root.addSubview(button);
        dead = std::make_shared<Button>(Rect(170, 104, 140, 32));
        dead->setTitle_forState("不可用", kControlStateNormal);
        dead->setEnabled(false);
        root.addSubview(dead);
        // The two lists share their rows and delegate and differ only in whether they allow
        // selection, so a different outcome of a tap on them comes from that setting alone.
        picks = table(root, 140, true);
        still = table(root, 188, false);
        h.settle();
    }
    std::shared_ptr<TextField> field(View& root, const std::string& id, double y) {
        auto f = std::make_shared<TextField>(Rect(10, y, 300, 31));
        f->setName(id);
        f->setBorderStyle(TextBorderStyle::RoundedRect);
        // The fields start with text, so a typed key shows as an addition to it and a close key
        // that typed something would show as well.
        f->setText("北京");
        f->setDelegate(&refusing);
        root.addSubview(f);
        return f;
    }
    std::shared_ptr<TableView> table(View& root, double y, bool selects) {
        auto t = std::make_shared<TableView>(Rect(0, y, 320, 44));
        t->setDataSource(&rows);
        t->setDelegate(&rows);
        t->setAllowsSelection(selects);
        root.addSubview(t);
        return t;
    }
    // (160,22) is the middle of a list 320 wide and 44 high. Converting to a null view gives
    // window coordinates, which the harness takes for its taps.
    Point rowCentre(TableView& t) { return t.convertPoint_toView({160, 22}, nullptr); }

    test::UiHarness h;
    Refusing refusing;
    OneRow rows;
    std::shared_ptr<TextField> name, other;
    std::shared_ptr<Label> label;
    std::shared_ptr<Button> button, dead;
    std::shared_ptr<TableView> picks, still;
    // Each test gets a fixture of its own, so the count starts at 0 there and adds up over the
    // cases within one test.
    int pressed = 0;
};

// Each case focuses the name field, acts once and compares what the keyboard did with lowers. The
// text, the button's count and the list's count are not reset between cases; the checks after the
// loop rely on that.
TEST_F(KeyboardLowerTest, ATapOutsideTheFieldsEscapeOrTheCloseKeyLowerItAndNothingElseDoes) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool lowers;
    };
    // Builds the action only; the centre is worked out when the case runs. The action keeps a
    // reference to the view, which the fixture owns for longer than the cases last.
    const auto at = [this](const View& v) { return [this, &v] { h.tap(h.centerOf(v)); }; };
    const Case cases[] = {
        {"a tap on a label", at(*label), true},
        {"a tap on the bare screen", [this] { h.tap({160, 250}); }, true},
        {"a tap on a row its list does not select", [this] { h.tap(rowCentre(*still)); }, true},
        {"a tap on a disabled button", at(*dead), true},
        {"Escape", [this] { EXPECT_TRUE(h.pressEscape()); }, true},
        {"the close key", [this] { EXPECT_TRUE(h.tapKeyboardCloseKey()); }, true},
        {"a tap on a button", at(*button), false},
        {"a tap on a row its list selects", [this] { h.tap(rowCentre(*picks)); }, false},
        {"a tap on another field", at(*other), false},
        {"a tap on a key", [this] { h.tap({16, 264 + 27}); }, false},
        {"a drag across the label", [this] { const Point c = h.centerOf(*label);
             // The drag moves 60 points sideways from the label's centre. The label reaches 150
             // points to each side, so the finger lifts while still on it and only the movement
             // tells this from a tap.
             h.drag(c, {c.x + 60, c.y}); }, false},
        {"a hold on the label", [this] { h.longPress(h.centerOf(*label)); }, false},
        {"two fingers on the label", [this] { h.twoFingerTap(h.centerOf(*label), 20); }, false},
        {"an item of the edit menu",
         [this] {
             // The shared menu outlives this case, so its items and target are set here before it
             // is shown. The item's action is empty: what counts is that choosing it leaves the
             // keyboard alone.
             MenuController& menu = MenuController::shared();
             menu.setMenuItems({{"拷贝", [] {}}});
             menu.setTargetRect_inView(label->bounds(), label.get());
             menu.setMenuVisible_animated(true, false);
             h.settle();
             EXPECT_TRUE(h.chooseMenuItem("拷贝"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, made before the tap that focuses the field, so that the show
        // belongs to it and nothing from the case before does.
        test::KeyboardLog k;
        ASSERT_TRUE(h.tap(*name));
        // The key case taps at a fixed point, 27 points below the keyboard's final top of 264, so
        // the rise has to be over before the case acts.
        h.advance(kKeyboardAnimationMs);
        ASSERT_TRUE(Keyboard::isVisible(h.window()));
        c.act();
        // Time passes before the checks, so a keyboard that went down late would be noticed in the
        // cases that must keep it.
        h.advance(kLongPressMinimumMs);
        EXPECT_EQ(!c.lowers, Keyboard::isVisible(h.window()));
        // For the tap on another field this also asks that the keyboard stays up throughout: a
        // hide followed by a second show would end visible but give a longer log.
        EXPECT_EQ(c.lowers ? kShownAndHidden : kShown, k.log) << "lowered through the will-hide notice";
        // A kept keyboard needs some first responder, not the name field in particular: after the
        // tap on the other field the editing has moved there.
        if (c.lowers) EXPECT_EQ(nullptr, h.window().firstResponder());
        else EXPECT_NE(nullptr, h.window().firstResponder());
        // Puts the keyboard down for the next case. The log was compared above, so the hide this
        // causes in the cases that kept it does not count.
        h.window().endEditing(true);
        h.advance(kLongPressMinimumMs);
    }
    // Of the cases, one taps the live button, one the list that selects and one a key. A count of
    // 1 therefore also shows that the list without selection did not report its row, and the
    // single q that the letters were unshifted.
    EXPECT_EQ(1, pressed) << "the button acted";
    EXPECT_EQ(1, rows.selected) << "the row was selected";
    EXPECT_EQ("北京q", name->textValue()) << "the key typed";
}

// The results of the two helpers differ under a refusal: pressEscape is false when no editing
// ended, while tapKeyboardCloseKey is true although the keyboard stays. Once ending is allowed
// Escape gives true, and with no field left to end false again.
TEST_F(KeyboardLowerTest, AFieldThatRefusesToEndKeepsTheKeyboardWhateverLowersIt) {
    ASSERT_TRUE(h.tap(*name));
    refusing.allowEnd = false;
    h.tap(h.centerOf(*label));
    EXPECT_FALSE(h.pressEscape());
    EXPECT_TRUE(h.tapKeyboardCloseKey());
    EXPECT_TRUE(name->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible(h.window()));
    refusing.allowEnd = true;
    EXPECT_TRUE(h.pressEscape());
    EXPECT_FALSE(Keyboard::isVisible(h.window()));
    EXPECT_FALSE(h.pressEscape()) << "nothing left to end";
}

// A wheel of a date picker shown above the keyboard turns without lowering it.
TEST(KeyboardLowerPickerTest, ATapOnADatePickerKeepsTheKeyboard) {
    test::UiHarness h;
    View& root = h.startPlainScreen();
    auto picker = std::make_shared<DatePicker>(Rect(0, 0, 320, 0));
    root.addSubview(picker);
    // The field is placed 4 points below the frame the picker reports after it is made, so the tap
    // on the picker's centre cannot land on the field.
    auto field = std::make_shared<TextField>(Rect(10, picker->frame().maxY() + 4, 300, 20));
    root.addSubview(field);
    h.settle();
    ASSERT_TRUE(h.tap(*field));
    h.tap(h.centerOf(*picker));
    h.advance(kLongPressMinimumMs);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible(h.window()));
}

// In the window on a display: the Escape key, and a click outside the fields.
TEST_F(KeyboardLowerTest, OnADisplayEscapeAndAClickOutsideLowerIt) {
    QWidget* host = shownHost(h);
    ASSERT_NE(nullptr, host);
    test::KeyboardLog k;
    ASSERT_TRUE(h.tap(*name));
    // The events go straight to the host widget, past the harness's own pressEscape and tap.
    // sendEvent delivers at once and does not take the event over, so one on the stack will do.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(host, &escape);
    h.settle();
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_EQ(kShownAndHidden, k.log);

    // The log now gains a second show, so this half checks the responder and the visibility
    // instead of comparing the log again.
    ASSERT_TRUE(h.tap(*name));
    const Point c = h.centerOf(*label);
    // The window's point serves unscaled as the widget's position, and as the global one too.
    const QPointF at(c.x, c.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt's list of held buttons leaves out the one just released, hence NoButton here where the
    // press has LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host, &press);
    QApplication::sendEvent(host, &release);
    h.settle();
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible(h.window()));
}

// Each keyboard type, focused through a tap, goes down by its close key.
TEST_F(KeyboardLowerTest, EveryKeyboardTypeGoesDownByItsCloseKey) {
    for (KeyboardType type : {KeyboardType::Default, KeyboardType::NumberPad, KeyboardType::EmailAddress,
                              KeyboardType::DecimalPad, KeyboardType::PhonePad, KeyboardType::URL}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The type is set while the keyboard is down, before the tap that brings it up; the close
        // key at the end of each pass sees to that for the next.
        name->setKeyboardType(type);
        test::KeyboardLog k;
        ASSERT_TRUE(h.tap(*name));
        h.advance(kKeyboardAnimationMs);
        // The key shows its caption or its sign in dark ink on its face.
        const Image shot = h.screenshot();
        // With the variable set, a picture for each type is kept for looking at, named by the
        // type's number. The checks are the same without it.
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            std::filesystem::create_directories(dir);
            shot.writePng(std::string(dir) + "/keyboard-close-" + std::to_string(static_cast<int>(type)) + ".png");
        }
        const Rect board = Keyboard::frameInWindow(h.window());
        int ink = 0;
        for (const KeyboardKey& key : keyboardKeys(board.size, name->textInputTraits(), false)) {
            if (!key.lowersKeyboard) continue;
            // The screenshot has two pixels to a point, so steps of 0.5 visit each pixel once: x 3
            // reads pixel 6 and x 3.5 pixel 7. Key frames count from the keyboard's corner, so its
            // origin is added.
            for (double y = key.frame.minY(); y < key.frame.maxY(); y += 0.5) {
                for (double x = key.frame.minX(); x < key.frame.maxX(); x += 0.5) {
                    const Color c = colorAt(shot, int((board.minX() + x) * 2), int((board.minY() + y) * 2));
                    // Dark means the three channels sum to under 0.9, an average below 0.3. A
                    // middle grey of 0.5 each sums to 1.5 and is not counted.
                    ink += c.r + c.g + c.b < 0.9f;
                }
            }
        }
        // 40 pixels at four to a square point are 10 square points of ink, more than a few stray
        // dark pixels.
        EXPECT_GT(ink, 40);
        ASSERT_TRUE(h.tapKeyboardCloseKey());
        EXPECT_FALSE(name->isFirstResponder());
        EXPECT_EQ(kShownAndHidden, k.log);
        EXPECT_EQ("北京", name->textValue()) << "it types nothing";
    }
}

// Works on the computed layout alone, with no screen, for 3 sizes, 6 types, 6 return keys and 2
// shift states: 216 layouts.
TEST(KeyboardLayoutTest, EveryLayoutHasOneCloseKeyClearOfTheOthers) {
    const Size sizes[] = {{320, kKeyboardHeightPortrait}, {480, kKeyboardHeightLandscape}, {568, kKeyboardHeightLandscape}};
    for (const Size& size : sizes) {
        for (KeyboardType type : {KeyboardType::Default, KeyboardType::NumberPad, KeyboardType::EmailAddress,
                                  KeyboardType::DecimalPad, KeyboardType::PhonePad, KeyboardType::URL}) {
            for (ReturnKeyType ret : {ReturnKeyType::Default, ReturnKeyType::Go, ReturnKeyType::Next,
                                      ReturnKeyType::Search, ReturnKeyType::Send, ReturnKeyType::Done}) {
                for (bool shifted : {false, true}) {
                    SCOPED_TRACE(std::to_string(size.width) + " type " + std::to_string(static_cast<int>(type)) +
                                 " return " + std::to_string(static_cast<int>(ret)) + (shifted ? " shifted" : ""));
                    TextInputTraits traits;
                    traits.keyboardType = type;
                    traits.returnKeyType = ret;
                    const auto keys = keyboardKeys(size, traits, shifted);
                    std::vector<Rect> closing;
                    for (const KeyboardKey& key : keys) {
                        if (key.lowersKeyboard) closing.push_back(key.frame);
                    }
                    // Stops the test here when the count is wrong, since closing[0] is read next.
                    ASSERT_EQ(1u, closing.size());
                    const Rect& f = closing[0];
                    EXPECT_TRUE(rectContainsRect(Rect(0, 0, size.width, size.height), f));
                    EXPECT_GE(f.size.width, 26) << "a finger's width";
                    EXPECT_GE(f.size.height, 30);
                    for (const KeyboardKey& key : keys) {
                        if (!key.lowersKeyboard) EXPECT_FALSE(rectsOverlap(key.frame, f)) << key.label;
                    }
                    // The key found at the close key's centre must be the close key itself. A
                    // negative index has to stop the test first, as the cast to size_t would turn
                    // it into a huge one.
                    const int hit = keyboardKeyAt(keys, {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
                    ASSERT_GE(hit, 0);
                    EXPECT_TRUE(keys[static_cast<size_t>(hit)].lowersKeyboard);
                    EXPECT_EQ("", keys[static_cast<size_t>(hit)].input) << "it types nothing";
                }
            }
        }
    }
}

// The number pad's close key is 完成 where the pad had its blank key, left of 0.
TEST(KeyboardLayoutTest, TheNumberPadsCloseKeyIsItsBlankKeyLeftOfZero) {
    TextInputTraits traits;
    traits.keyboardType = KeyboardType::NumberPad;
    const auto keys = keyboardKeys({320, kKeyboardHeightPortrait}, traits, false);
    // Both point into keys, which is const and outlives them. A key that was not found stays null
    // and ends the test before it is read.
    const KeyboardKey* zero = nullptr;
    const KeyboardKey* close = nullptr;
    for (const KeyboardKey& k : keys) {
        if (k.input == "0") zero = &k;
        if (k.lowersKeyboard) close = &k;
    }
    ASSERT_TRUE(zero && close);
    EXPECT_EQ("完成", close->label);
    // Same row, same width and wholly to the left of 0, starting 3 points from the keyboard's
    // edge.
    EXPECT_EQ(zero->frame.origin.y, close->frame.origin.y);
    EXPECT_EQ(3.0, close->frame.origin.x);
    EXPECT_LT(close->frame.maxX(), zero->frame.minX());
    EXPECT_EQ(zero->frame.size.width, close->frame.size.width);
}

}  // namespace
}  // namespace pellox::ui
