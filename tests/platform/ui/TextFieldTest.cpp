/*
 * Drives text fields, an alert with a field and the search bar through the harness, by taps, typed
 * keys, compositions and menu choices, and checks the focus, the keyboard, the text and what the
 * delegate was asked. The fixture puts three fields on one screen, and they share one delegate
 * writing to one log, so the order of questions across fields can be compared. Tests empty the log
 * after setup steps, since a later comparison would otherwise see those entries too. The two look
 * tests at the end use no delegate: they check pixels of screenshots against the geometry the
 * fields report.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/SearchBar.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/Utf8.h"
#include "ui/KeyboardLog.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// A screen's delegate for its fields: logs every question, may refuse, and limits the
// length of the text as the editors of marks do.
struct Fields : TextFieldDelegate {
    Log* log;
    int limit = 1000;
    bool allowBegin = true, allowEnd = true;
    explicit Fields(Log* l) : log(l) {}
    std::string name(TextField& f) { return f.name(); }
    bool textFieldShouldBeginEditing(TextField& f) override {
        log->push_back(name(f) + ".shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField& f) override { log->push_back(name(f) + ".didBegin"); }
    bool textFieldShouldEndEditing(TextField& f) override {
        log->push_back(name(f) + ".shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField& f) override { log->push_back(name(f) + ".didEnd"); }
    // The question is logged before it is answered, so refused changes show up too. An entry reads
    // location,length and the replacement: "name.change 4,1 " asks to delete the fifth character,
    // with nothing after the last space. With a limit of 5 a character is accepted at a length of
    // 4 and refused at 5.
    bool textField_shouldChangeCharactersInRange_replacementString(TextField& f, TextRange r,
                                                                    const std::string& s) override {
        log->push_back(name(f) + ".change " + std::to_string(r.location) + "," + std::to_string(r.length) + " " + s);
        // Accepted while shorter than the limit, or replacing, or deleting.
        return s.empty() || r.length > 0 || utf8Length(f.textValue()) < limit;
    }
    bool textFieldShouldReturn(TextField& f) override {
        log->push_back(name(f) + ".shouldReturn");
        return true;
    }
    bool textFieldShouldClear(TextField& f) override {
        log->push_back(name(f) + ".shouldClear");
        return true;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        rootView = &h.startPlainScreen();
        name = add("name", 10);
        phone = add("phone", 50);
        phone->setKeyboardType(KeyboardType::NumberPad);
        mail = add("mail", 90);
        mail->setKeyboardType(KeyboardType::EmailAddress);
    }
    std::shared_ptr<TextField> add(const std::string& id, double y) {
        auto f = std::make_shared<TextField>(Rect(80, y, 220, 31));
        f->setName(id);
        f->setBorderStyle(TextBorderStyle::RoundedRect);
        f->setReturnKeyType(ReturnKeyType::Done);
        f->setClearButtonMode(TextFieldViewMode::WhileEditing);
        f->setDelegate(&fields);
        rootView->addSubview(f);
        return f;
    }
    Log take() { return std::exchange(log, {}); }

    Log log;
    // Members are destroyed in reverse order, so the log and the delegate outlive the harness and
    // the text fields that were given the delegate's address.
    Fields fields{&log};
    test::UiHarness h;
    View* rootView = nullptr;
    std::shared_ptr<TextField> name, phone, mail;
};

TEST_F(TextFieldTest, FocusMovesInThePhonesOrderAndTheKeyboardShowsAndHidesWithIt) {
    test::KeyboardLog k;
    ASSERT_TRUE(h.tap(*name));
    EXPECT_EQ(take(), (Log{"name.shouldBegin", "name.didBegin"}));
    EXPECT_TRUE(name->isFirstResponder());
    ASSERT_TRUE(h.tap(*phone));
    // The new field is asked first, then the old one is asked and ended, and only then does the
    // new one begin. The old field can thus still refuse before the new one has begun.
    EXPECT_EQ(take(), (Log{"phone.shouldBegin", "name.shouldEnd", "name.didEnd", "phone.didBegin"}));
    phone->resignFirstResponder();
    EXPECT_EQ(take(), (Log{"phone.shouldEnd", "phone.didEnd"}));
    // The keyboard is 216 high on a screen of 480, so it shows at 480 - 216 = 264 and hides to
    // 480. Moving from name to phone adds no entry, though their keyboards differ.
    EXPECT_EQ(k.log, (Log{"show (0,264,320,216)", "hide (0,480,320,216)"})) << "one show, one hide";

    // A field that may not begin keeps the keyboard away; one that may not end keeps it.
    fields.allowBegin = false;
    h.tap(*name);
    EXPECT_FALSE(name->isFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible(h.window()));
    fields.allowBegin = true;
    h.tap(*name);
    fields.allowEnd = false;
    h.tap(*mail);
    EXPECT_TRUE(name->isFirstResponder());
    EXPECT_TRUE(rootView->endEditing(true)) << "forced";
    EXPECT_FALSE(Keyboard::isVisible(h.window()));
}

TEST_F(TextFieldTest, TheNumberPadHasNoReturnKeyAndTheDelegateCanRefuseCharacters) {
    h.tap(*name);
    take();
    fields.limit = 5;
    // type reports success although the last character was refused: the key was there to press,
    // and the delegate's answer shows only in the text.
    ASSERT_TRUE(h.type("北京市海淀区"));
    EXPECT_EQ(name->textValue(), "北京市海淀") << "the sixth character was refused";
    EXPECT_EQ(take().back(), "name.change 5,0 区");
    ASSERT_TRUE(h.deleteBackward());
    EXPECT_EQ(take(), (Log{"name.change 4,1 "}));
    EXPECT_TRUE(h.pressReturn()) << "Done on the default keyboard";
    EXPECT_EQ(take(), (Log{"name.shouldReturn"}));
    EXPECT_TRUE(name->isFirstResponder()) << "without an end-on-exit action the field keeps the keyboard";
    int exits = 0;
    name->addTarget(ControlEvent::EditingDidEndOnExit, [&] { ++exits; });
    h.pressReturn();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(name->isFirstResponder());

    h.tap(*phone);
    take();
    EXPECT_FALSE(h.pressReturn()) << "the number pad has no return key";
    // Typing stops at the first character the pad lacks: the 3 after the letter is not entered
    // either, and the delegate is asked twice, for 1 and 2.
    EXPECT_FALSE(h.type("12a3")) << "nor letters";
    EXPECT_EQ(phone->textValue(), "12");
    EXPECT_TRUE(take().size() == 2u);
    // Handed straight to the field, the string is filtered rather than refused as a whole: x and
    // the line break drop out and 4 is added to 12.
    phone->insertText("x\n4");  // whatever reaches it, the pad's keys only
    EXPECT_EQ(phone->textValue(), "124");

    fields.limit = 1000;
    h.tap(*mail);
    ASSERT_TRUE(h.type("me@example.com"));
    EXPECT_EQ(mail->textValue(), "me@example.com");
}

TEST_F(TextFieldTest, TheClearButtonShowsWhileEditingAndAsksTheDelegate) {
    name->setText("西单");
    h.settle();
    EXPECT_TRUE(name->clearButton()->isHidden()) << "not editing";
    h.tap(*name);
    h.settle();
    ASSERT_FALSE(name->clearButton()->isHidden());
    int changes = 0;
    name->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
    take();
    ASSERT_TRUE(h.tap(*name->clearButton()));
    // Clearing asks its own question and no change question, yet the change is reported to the
    // target once.
    EXPECT_EQ(take(), (Log{"name.shouldClear"}));
    EXPECT_EQ(name->textValue(), "");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(name->clearButton()->isHidden()) << "nothing left to clear";
    EXPECT_TRUE(name->isFirstResponder());
}

TEST_F(TextFieldTest, PinyinIsComposedUnderlinedAndCommittedOnceThroughTheDelegate) {
    h.tap(*name);
    take();
    ASSERT_TRUE(h.compose("tian'anmen", "天安门"));
    // The three characters arrive as one change, where typing asks for each alone.
    EXPECT_EQ(take(), (Log{"name.change 0,0 天安门"})) << "the composition is no change of the text";
    EXPECT_EQ(name->textValue(), "天安门");
    EXPECT_EQ(name->markedText(), "");

    // In the window on a display the desktop's input method does the same.
    h.window().attachToDisplay();
    QWidget* host = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) host = w;
    }
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent compose(QStringLiteral("guangchang"), {});
    // sendEvent delivers before it returns, so the field can be read on the next line. The first
    // argument of the event is the composition, which is kept apart from the text until a commit.
    QApplication::sendEvent(host, &compose);
    EXPECT_EQ(name->markedText(), "guangchang");
    EXPECT_EQ(name->textValue(), "天安门");
    const QRect caret = host->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The field starts at x = 80, and the text and composition before the caret push it further
    // right. In the line below, 10 is the field's top and 15 about half its height.
    EXPECT_GT(caret.x(), 80);
    EXPECT_NEAR(caret.center().y(), 20 + 10 + 15, 5) << "the candidate window opens at the field";
    QInputMethodEvent commit;
    // The event carries a commit string and no composition, so it both adds the text and ends the
    // composing.
    commit.setCommitString(QStringLiteral("广场"));
    QApplication::sendEvent(host, &commit);
    EXPECT_EQ(name->textValue(), "天安门广场");
    EXPECT_EQ(name->markedText(), "");
    EXPECT_EQ(host->inputMethodQuery(Qt::ImSurroundingText).toString().toStdString(), "天安门广场");

    h.tap(*phone);
    EXPECT_TRUE(host->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhDigitsOnly) << "the pad's hint reaches the method";
    phone->resignFirstResponder();
    EXPECT_FALSE(host->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(TextFieldTest, ALongPressOffersCopyAndPasteButNeverCopiesASecret) {
    name->setText("北京站");
    h.longPress(h.centerOf(*name));
    EXPECT_TRUE(name->isFirstResponder());
    // Copy needs text in the field and paste a filled pasteboard: name has text while the board is
    // empty, and mail further down is the other way round. The board must therefore be empty when
    // the test starts.
    EXPECT_EQ(h.menuItems(), (std::vector<std::string>{"拷贝"})) << "nothing to paste yet";
    ASSERT_TRUE(h.chooseMenuItem("拷贝"));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "北京站");
    EXPECT_TRUE(h.menuItems().empty());

    h.longPress(h.centerOf(*mail));
    EXPECT_EQ(h.menuItems(), (std::vector<std::string>{"粘贴"}));
    take();
    ASSERT_TRUE(h.chooseMenuItem("粘贴"));
    EXPECT_EQ(mail->textValue(), "北京站");
    EXPECT_EQ(take(), (Log{"mail.change 0,0 北京站"})) << "pasted text passes the delegate";

    // The menu goes with any touch elsewhere.
    h.longPress(h.centerOf(*mail));
    EXPECT_FALSE(h.menuItems().empty());
    h.tap({20, 400});
    EXPECT_TRUE(h.menuItems().empty());

    name->setSecureTextEntry(true);
    name->setText("123456");
    EXPECT_EQ(name->text(), "●●●●●●") << "dumps and finds see dots";
    h.longPress(h.centerOf(*name));
    EXPECT_EQ(h.menuItems(), (std::vector<std::string>{"粘贴"}));
    EXPECT_FALSE(name->copySelection());
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "北京站");
}

TEST_F(TextFieldTest, TheSimulatedKeyboardTypesWhatIsTapped) {
    h.tap(*name);
    // The taps below aim at where the keys stand once the keyboard has slid in, so the animation
    // must be over first.
    h.advance(kKeyboardAnimationMs);
    // The keyboard's rows: q..p on the first, a..l on the second (each key 32 points).
    const double top = 480 - kKeyboardHeightPortrait;
    // Keys are 32 wide and rows 54 high, so adding 16 and 27 aims at the middle. For y, the sixth
    // key, that is x = 16 + 160 = 176 and y = 264 + 27 = 291.
    h.tap({16 + 32 * 5, top + 27});   // y
    h.tap({16 + 32 * 0, top + 27});   // q
    h.tap({300, top + 3 * 54 + 27});  // the return key, captioned for Done
    EXPECT_EQ(name->textValue(), "yq");
    EXPECT_EQ(take().back(), "name.shouldReturn");
    h.tap(*phone);
    h.tap({53, top + 27});  // 1 on the number pad
    h.tap({160, top + 3 * 54 + 27});  // 0
    EXPECT_EQ(phone->textValue(), "10");
}

TEST_F(TextFieldTest, AnAlertWithAFieldMovesAboveTheKeyboard) {
    auto owned = std::make_shared<AlertView>("输入组名", "", nullptr, "确定", std::vector<std::string>{"取消"});
    auto field = std::make_shared<TextField>(Rect(0, 0, 250, 31));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    owned->setContentView(field);
    owned->show();
    h.settle();
    const double centred = owned->frame().maxY();
    // If the centred alert already ended above the keyboard, it would have no reason to move and
    // the check further down would prove nothing.
    EXPECT_GT(centred, 480 - kKeyboardHeightPortrait) << "where the keyboard will be";
    ASSERT_TRUE(field->becomeFirstResponder());
    h.settle();
    EXPECT_LE(owned->frame().maxY(), 480 - kKeyboardHeightPortrait);
    ASSERT_TRUE(h.type("新分组"));
    EXPECT_EQ(field->textValue(), "新分组");
    field->resignFirstResponder();
    h.settle();
    EXPECT_EQ(owned->frame().maxY(), centred);
    owned->dismissWithClickedButtonIndex_animated(0, false);
}

// The search bar's magnifier stands inside the pill: the field's rounded end, border and
// the band inside it, looks the same with and without the magnifier.
TEST(SearchBarLookTest, TheMagnifierKeepsClearOfTheFieldsRoundedEnd) {
    test::UiHarness h;
    View& root = h.startPlainScreen();
    auto bar = std::make_shared<SearchBar>(Rect(0, 40, 320, 44));
    root.addSubview(bar);
    h.settle();
    TextField& field = bar->textField();
    ASSERT_NE(field.leftView(), nullptr);
    const Rect f = field.convertRect_toView(field.bounds(), nullptr);
    // The pill's end is a half circle: its radius is half the height, and its centre lies one
    // radius in from the left edge and from the top.
    const double r = f.size.height / 2;
    const Point centre{f.minX() + r, f.minY() + r};
    const Image with = h.screenshot();
    field.leftView()->setHidden(true);
    h.settle();
    const Image without = h.screenshot();
    const double scale = with.scale();
    int compared = 0;
    for (double y = f.minY(); y < f.maxY(); y += 0.5) {
        for (double x = f.minX(); x < centre.x; x += 0.5) {
            const double d = std::hypot(x - centre.x, y - centre.y);
            // Only the outer 4 points of the circle are compared: the magnifier may draw further
            // in, and beyond r lies what is behind the field.
            if (d > r || d < r - 4) continue;
            const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
            ++compared;
            EXPECT_TRUE(UiDriver::near(colorAt(with, px, py), colorAt(without, px, py), 0.02f)) << x << ", " << y;
        }
    }
    // Guards against a band that no sample falls in, which would pass unseen.
    EXPECT_GT(compared, 100);
}

// Every kind of field ends its text before its clear button, which stands inside what the
// field draws: no character lies under the button or is cut at the text's edge, and in the
// search bar's pill the button keeps off the rounded border.
TEST(TextFieldLookTest, TheTextEndsBeforeTheClearButtonWhichSitsInsideTheField) {
    test::UiHarness h;
    View& root = h.startPlainScreen();
    const std::string longText = "一个非常非常非常非常非常非常非常非常非常非常长的昵称";
    auto bar = std::make_shared<SearchBar>(Rect(0, 300, 320, 44));
    root.addSubview(bar);
    struct Case {
        const char* what;
        TextField* field;
        bool pill;
    };
    // Holds the fields made here while cases keeps bare pointers to them. The search bar's own
    // field is not in it, as it belongs to the bar.
    std::vector<std::shared_ptr<TextField>> own;
    std::vector<Case> cases;
    const struct {
        const char* what;
        TextBorderStyle border;
        TextAlignment alignment;
    } kinds[] = {{"plain, right aligned", TextBorderStyle::None, TextAlignment::Right},
                 {"rounded", TextBorderStyle::RoundedRect, TextAlignment::Left},
                 {"bezel", TextBorderStyle::Bezel, TextAlignment::Left},
                 {"line", TextBorderStyle::Line, TextAlignment::Left}};
    double y = 20;
    for (const auto& k : kinds) {
        auto f = std::make_shared<TextField>(Rect(80, y, 236, 30));
        f->setBorderStyle(k.border);
        f->setTextAlignment(k.alignment);
        f->setFont(Font::systemFont(16));
        f->setClearButtonMode(TextFieldViewMode::Always);
        root.addSubview(f);
        cases.push_back({k.what, f.get(), false});
        own.push_back(std::move(f));
        y += 50;
    }
    bar->textField().setClearButtonMode(TextFieldViewMode::Always);
    cases.push_back({"search bar", &bar->textField(), true});
    for (const Case& c : cases) c.field->setText(longText);
    h.settle();
    const Image shot = h.screenshot();
    const double scale = shot.scale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField& f = *c.field;
        const Rect b = f.bounds();
        const Rect text = f.textRectForBounds(b);
        const Rect clear = f.clearButton()->frame();
        ASSERT_FALSE(f.clearButton()->isHidden());
        EXPECT_LE(text.maxX() + 4, clear.minX()) << "the text ends before the button";
        EXPECT_TRUE(clear.minX() >= b.minX() && clear.maxX() <= b.maxX() && clear.minY() >= b.minY() &&
                    clear.maxY() <= b.maxY());
        if (f.borderStyle() != TextBorderStyle::None) EXPECT_LE(clear.maxX(), b.maxX() - 5) << "inside the border";
        if (c.pill) {
            // Every corner of the button inside the rounded end, off its one-point stroke.
            const double r = b.size.height / 2;
            const Point end{b.maxX() - r, b.minY() + r};
            // Only the two right corners can come near the rounded end. The distance allowed from
            // its centre is the radius less the one-point stroke and half a point of air.
            for (const Point p : {Point{clear.maxX(), clear.minY()}, Point{clear.maxX(), clear.maxY()}})
                EXPECT_LT(std::hypot(p.x - end.x, p.y - end.y), r - 1.5) << p.x << ", " << p.y;
        }
        // No ink of the text in the last point of its room or between it and the button: a
        // character cut there would touch the clip.
        const Rect onScreen = f.convertRect_toView(Rect(text.maxX() - 1, text.minY() + 4, clear.minX() - text.maxX() + 1,
                                                        text.size.height - 8),
                                                   nullptr);
        int dark = 0;
        for (int py = int(onScreen.minY() * scale); py < int(onScreen.maxY() * scale); ++py)
            for (int px = int(onScreen.minX() * scale); px < int(onScreen.maxX() * scale); ++px) {
                const Color col = colorAt(shot, px, py);
                if ((col.r + col.g + col.b) / 3 < 0.5f) ++dark;
            }
        EXPECT_EQ(dark, 0);
        EXPECT_EQ(f.textValue(), longText) << "cut only as drawn";
    }
}

}  // namespace
}  // namespace pellox::ui
