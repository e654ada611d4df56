/*
 * Checks a set of small widgets: a label that colours key characters, a tiled background, buttons
 * and bars that fade or report touches, an underlined link and a picker's toolbar. Pure helpers
 * are run over tables of cases; the rest is placed on a plain screen, settled, then touched and
 * read back through getters or pixels. Touch reports travel through the shared notification
 * bridge, where a scoped counter collects them. Results of drawing are read only after a
 * screenshot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventCounter.h"
#include "platform/ui/text/Utf8.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "screens/widgets/Actor_PopView.h"
#include "screens/widgets/CustomView.h"
#include "screens/widgets/TranslucentControls.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

const ui::Color kKey = ui::Color::rgb(0xFF0000);
const ui::Color kNormal = ui::Color::rgb(0x000000);

// Turns a colour list into one letter per character, so that an expected result can be read
// against its text. A colour that is not near the key colour becomes 'n', even if it is not the
// normal colour either.
std::string colours(const std::vector<ui::Color>& list) {
    std::string out;
    for (const ui::Color& c : list) out += UiHarness::near(c, kKey) ? 'K' : 'n';
    return out;
}

TEST(DifferColorLabel, ColoursEachCharacterThatOccursAnywhereInTheKey) {
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
    };
    // In "abcab" with key "ca" the letters a, c, a, match one by one, giving KnKKn, though "ca"
    // occurs as a word only once. The Chinese case has its key in reverse order and must give five
    // letters for five characters, not one per UTF-8 byte.
    const Case cases[] = {
        {"abcab", "b", "nKnnK"},
        {"abcab", "ca", "KnKKn"},   // per character, not per word
        {"天安门广场", "广门", "nnKKn"},
        {"abc", "xyz", "nnn"},
        {"", "b", ""},
        {"abc", "", ""},
    };
    // One label serves all cases, so each call must replace the colours of the call before. An
    // empty text or an empty key leaves the list empty.
    Actor_Differ_Color_Label label;
    label.setkeyColor(kKey);
    label.setNormalColor(kNormal);
    for (const Case& c : cases) {
        label.getString_keyText(c.text, c.key);
        EXPECT_EQ(colours(label.colorArray()), c.expected) << c.text << " / " << c.key;
    }
}

class DifferColorLabelDrawing : public ::testing::Test {
  protected:
    // Sets font, text, key and colour before the label joins the screen. Returning the shared
    // pointer lets the caller inspect this label and remove it again.
    std::shared_ptr<Actor_Differ_Color_Label> place(const std::string& text, const std::string& key) {
        auto label = std::make_shared<Actor_Differ_Color_Label>(ui::Rect(0, 100, 200, 30));
        label->setFont(ui::Font::systemFont(15));
        label->setText(text);
        label->setKeyWord(key);
        label->setkeyColor(kKey);
        root->addSubview(label);
        h.settle();
        // The capture makes the label draw; drawnCharacters and drewEllipsis describe that drawing
        // and would mean nothing before it.
        h.screenshot();
        return label;
    }
    UiHarness h;
    // Members are initialised in the order they are declared, so the harness has to stand above
    // this line, which calls it.
    ui::View* root = &h.startPlainScreen();
};

TEST_F(DifferColorLabelDrawing, TextThatFitsDrawsEveryCharacterAndNoEllipsis) {
    auto label = place("abcab", "b");
    // subNum is the width held back from the text. With a label 200 wide it leaves 150 free, and
    // the five letters fit well within that.
    EXPECT_EQ(label->subNum(), 50);
    EXPECT_EQ(label->drawnCharacters(), 5);
    EXPECT_FALSE(label->drewEllipsis());
}

TEST_F(DifferColorLabelDrawing, TextPastTheFreeWidthEndsWithAnEllipsis) {
    // Sixteen full-width characters at size 15 need roughly 240, far more than the 150 left free,
    // so some are drawn and some are not.
    auto label = place("北京市海淀区中关村大街二十七号院", "海淀");
    EXPECT_GT(label->drawnCharacters(), 0);
    EXPECT_LT(label->drawnCharacters(), 16);
    EXPECT_TRUE(label->drewEllipsis());
}

TEST_F(DifferColorLabelDrawing, ACutTextShowsOnlyWholeCharactersBeforeTheDots) {
    // The later texts mix narrow digits with full-width characters, so the cut cannot be found by
    // dividing the free width by one character width.
    for (const std::string text : {"北京市海淀区中关村大街二十七号院", "夜3路(夜班车,城南-城北)", "北辰站(52路,603路,夜3路,特8路)"}) {
        auto label = place(text, "夜北");
        ASSERT_TRUE(label->drewEllipsis()) << text;
        // The text is split into whole characters first, because indexing the string directly
        // would count UTF-8 bytes and measure fragments.
        const std::vector<std::string> chars = ui::utf8Characters(text);
        double drawn = 0;
        for (int i = 0; i < label->drawnCharacters(); ++i) drawn += label->font().sizeOfText(chars[i]).width;
        const double free = label->bounds().size.width - label->subNum();
        EXPECT_LE(drawn, free) << text << ": no character passes the free width, none is cut";
        // The sum is bounded from both sides: what is drawn fits, and one more character would
        // not. The index stays in range because the ellipsis asserted above stands for at least
        // one character left out.
        EXPECT_GT(drawn + label->font().sizeOfText(chars[label->drawnCharacters()]).width, free)
            << text << ": every character that fits is drawn";
        // The labels share one frame, so the old one leaves the screen before the next is placed.
        label->removeFromSuperview();
    }
}

TEST_F(DifferColorLabelDrawing, AnEmptyKeyDrawsAsAPlainLabel) {
    auto label = place("abcab", "");
    // The counter covers the character-by-character drawing, which an empty key bypasses; hence 0
    // although five letters are on screen.
    EXPECT_EQ(label->drawnCharacters(), 0);
    EXPECT_FALSE(label->drewEllipsis());
    EXPECT_TRUE(label->colorArray().empty());
}

TEST(CustomViewTiles, WholePicturesWithASpareColumnAndRowCoverTheView) {
    // Whole pictures plus one: 100 / 30 gives 3, so 4 columns, and 50 / 30 gives 1, so 2 rows. The
    // partly covered remainder is filled by the spare.
    const auto t = CustomView::tilesFor({100, 50}, {30, 30});
    EXPECT_EQ(t.columns, 4);
    EXPECT_EQ(t.rows, 2);
    // The spare is added even on an exact fit: 90 / 30 = 3 gives 4 columns and 60 / 30 = 2 gives 3
    // rows.
    const auto exact = CustomView::tilesFor({90, 60}, {30, 30});
    EXPECT_EQ(exact.columns, 4);
    EXPECT_EQ(exact.rows, 3);
    // A picture without size would otherwise be a divisor of zero.
    const auto none = CustomView::tilesFor({100, 50}, {0, 0});
    EXPECT_EQ(none.columns, 0) << "a missing picture tiles nothing";
}

TEST(CustomViewTiles, TheBundleTextureTilesAHundredByFiftyViewFourByTwo) {
    UiHarness h;
    auto view = std::make_shared<CustomView>(ui::Rect(10, 100, 100, 50));
    h.startPlainScreen().addSubview(view);
    h.settle();
    EXPECT_EQ(view->colorChoose(), "texture.png");
    ASSERT_FALSE(view->image().isNull());
    h.screenshot();
    EXPECT_EQ(view->lastTiles().columns, 4);
    EXPECT_EQ(view->lastTiles().rows, 2);
    // The centre of the view in window points: x is 10 + 50 = 60, y is 100 + 25 plus 20 for the
    // status bar, so 145.
    EXPECT_FALSE(h.near(h.pixel({60, 145}), ui::whiteColor())) << "the texture covers the view";
    // The chooser is a shared instance, so the test ends on index 0, the one that is accepted.
    EXPECT_FALSE(ImageLib::Instance().setcolorchoose(1)) << "only one texture exists";
    EXPECT_TRUE(ImageLib::Instance().setcolorchoose(0));
}

class NextOrLastButton : public ::testing::Test {
  protected:
    void SetUp() override {
        button = std::make_shared<UIButton_Transparence_NextORLast>(ui::Rect(100, 100, 60, 40));
        // Both pictures are registered up front, because the button's disabled look is made by
        // exchanging them.
        button->setImage_forState(ui::imageNamed("lighteyee.png"), ui::kControlStateNormal);
        button->setImage_forState(ui::imageNamed("cameraeyee.png"), ui::kControlStateDisabled);
        button->addTarget(ui::ControlEvent::TouchUpInside, [this] { ++actions; });
        h.startPlainScreen().addSubview(button);
        h.settle();
    }
    UiHarness h;
    std::shared_ptr<UIButton_Transparence_NextORLast> button;
    int actions = 0;
};

TEST_F(NextOrLastButton, TheDisabledLookTakesTouchesButSendsNoAction) {
    EventCounter touched(EVENT_ID_TRANSPARENT_BUTTON_TOUCHED);
    ASSERT_FALSE(button->m_dImage_().isNull());
    // Disabling is only a look here. The platform's own flag stays on so that touches still arrive
    // and can be reported, while state_ becomes 1 and the disabled picture is moved into the slot
    // for the normal state.
    button->setEnabled(false);
    EXPECT_TRUE(button->isEnabled()) << "the platform's flag stays";
    EXPECT_EQ(button->state_(), 1);
    EXPECT_EQ(button->imageForState(ui::kControlStateNormal).data(), button->m_dImage_().data());
    // Began and Ended are sent separately, under the same touch id, so the highlight can be
    // examined while the finger is down.
    h.window().sendTouches({{1, ui::TouchPhase::Began, h.centerOf(*button)}});
    EXPECT_FALSE(button->isHighlighted()) << "no highlight in the disabled look";
    h.window().sendTouches({{1, ui::TouchPhase::Ended, h.centerOf(*button)}});
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(touched.count, 1);

    // Enabling again puts the button's kept normal picture back into the slot that the disabled
    // look had taken over. From here a tap both sends the action and posts the event, which makes
    // two events in all.
    button->setEnabled(true);
    EXPECT_EQ(button->imageForState(ui::kControlStateNormal).data(), button->m_nImage_().data());
    EXPECT_TRUE(h.tap(*button));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(touched.count, 2);
}

// A translucent button, a plain animated view and the animated toolbar on one screen.
class FadingControls : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::View& root = h.startPlainScreen();
        root.addSubview(corner);
        root.addSubview(plain);
        root.addSubview(bar);
        h.settle();
    }
    UiHarness h;
    std::shared_ptr<Button_Translucency_Corner> corner =
        std::make_shared<Button_Translucency_Corner>(ui::Rect(10, 10, 60, 40));
    std::shared_ptr<View_Animation> plain = std::make_shared<View_Animation>(ui::Rect(10, 60, 60, 40));
    std::shared_ptr<ToolBar_Animation> bar = std::make_shared<ToolBar_Animation>(ui::Rect(0, 396, 320, 44));
};

// Runs all three classes through the same steps, since each has to compare the new hidden state
// with the old one before it adds a transition.
TEST_F(FadingControls, OnlyAChangeOfTheHiddenStateAddsATransition) {
    EXPECT_FALSE(corner->backgroundImageForState(ui::kControlStateNormal).isNull());
    EXPECT_EQ(corner->backgroundImageForState(ui::kControlStateNormal).leftCapWidth(), 10);

    corner->setHidden(true);
    plain->setHidden(true);
    bar->setHidden(true);
    // The flag changes at once while the fade is still running, so callers can rely on isHidden
    // without waiting.
    EXPECT_TRUE(corner->isHidden() && plain->isHidden() && bar->isHidden());
    EXPECT_TRUE(corner->hasAnimations() && plain->hasAnimations() && bar->hasAnimations());
    // The fades must have ended before the next step; a leftover one would look like an animation
    // added by the repeated call.
    h.advance(600);
    EXPECT_FALSE(corner->hasAnimations() || plain->hasAnimations() || bar->hasAnimations());

    corner->setHidden(true);
    plain->setHidden(true);
    bar->setHidden(true);
    EXPECT_FALSE(corner->hasAnimations() || plain->hasAnimations() || bar->hasAnimations())
        << "hiding what is hidden adds nothing";
    corner->setHidden(false);
    EXPECT_FALSE(corner->isHidden());
    EXPECT_TRUE(corner->hasAnimations());
}

TEST_F(FadingControls, TouchesOnTheTranslucentButtonAndTheToolbarAreReported) {
    EventCounter touched(EVENT_ID_TRANSPARENT_BUTTON_TOUCHED);
    EXPECT_TRUE(h.tap(*corner));
    EXPECT_TRUE(h.tap(*bar));
    // The tap is asserted to reach the plain view, so the count of 2 means that this view stays
    // silent, not that the touch was missed.
    EXPECT_TRUE(h.tap(*plain));
    EXPECT_EQ(touched.count, 2) << "the plain view reports nothing";
}

TEST(UnderLineButton, TheUnderlineFollowsTheHighlightInTheColourOfEachState) {
    UiHarness h;
    auto link = std::make_shared<Actor_UnderLineBtn>(ui::Rect(50, 100, 100, 30));
    link->setTitle_forState("帮助", ui::kControlStateNormal);
    // Three different colours make a mix-up of states visible. The selected colour is never
    // expected below, as the link is not selected in this test.
    link->setTitleColor_forState(ui::Color::rgb(0x0000FF), ui::kControlStateNormal);
    link->setTitleColor_forState(ui::Color::rgb(0xFF0000), ui::kControlStateHighlighted);
    link->setTitleColor_forState(ui::Color::rgb(0x00FF00), ui::kControlStateSelected);
    h.startPlainScreen().addSubview(link);
    h.settle();
    EXPECT_TRUE(h.near(link->underlineColor(), ui::Color::rgb(0x0000FF)));
    // The link covers y 100 to 130, which is 120 to 150 in the window, so 149 is its last row of
    // pixels; x 100 is the middle of 50 to 150.
    EXPECT_TRUE(h.near(h.pixel({100, 149}), ui::Color::rgb(0x0000FF))) << "the line along the bottom edge";

    h.window().sendTouches({{1, ui::TouchPhase::Began, h.centerOf(*link)}});
    // Settling lets the highlight be drawn; without it the pixel could still show the colour from
    // before the touch.
    h.settle();
    EXPECT_TRUE(link->isUnderlineHighlighted());
    EXPECT_TRUE(h.near(h.pixel({100, 149}), ui::Color::rgb(0xFF0000)));
    h.window().sendTouches({{1, ui::TouchPhase::Ended, h.centerOf(*link)}});
    h.settle();
    EXPECT_TRUE(h.near(h.pixel({100, 149}), ui::Color::rgb(0x0000FF)));

    // The point is relative to the frame's own corner, so the origin at 500 has no effect. For 100
    // x 30 the accepted range is 1 to 99 across and 1 to 29 down, limits included.
    const ui::Rect frame(500, 500, 100, 30);
    EXPECT_TRUE(Actor_UnderLineBtn::isPointInFrame_point(frame, {1, 1}));
    EXPECT_TRUE(Actor_UnderLineBtn::isPointInFrame_point(frame, {99, 29}));
    EXPECT_FALSE(Actor_UnderLineBtn::isPointInFrame_point(frame, {0.5, 10}));
    EXPECT_FALSE(Actor_UnderLineBtn::isPointInFrame_point(frame, {50, 29.5}));
}

// A delegate that answers only the finish of the picker's toolbar, with the toolbar it got.
class FinishOnly : public ActorPopviewDelegate {
  public:
    // The other two callbacks keep the base class's defaults, which lets a test press their
    // buttons with nobody answering. The sender's address is kept to identify the toolbar, not to
    // own it.
    void operationFinish(Actor_PopView& popView) override { finished.push_back(&popView); }
    std::vector<Actor_PopView*> finished;
};

// One that answers all three.
class AllThree : public ActorPopviewDelegate {
  public:
    // Each callback appends its own letter, so the string shows the order of the calls as well as
    // their number.
    void goLastItem(Actor_PopView&) override { said += "L"; }
    void goNextItem(Actor_PopView&) override { said += "N"; }
    void operationFinish(Actor_PopView&) override { said += "F"; }
    std::string said;
};

class PopViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        toolbar = std::make_shared<Actor_PopView>(ui::Rect(0, 200, 320, Actor_PopView::kHeight));
        h.startPlainScreen().addSubview(toolbar);
        h.settle();
    }
    // Presses the three buttons from last to next to finish, finding them by name. A fatal
    // assertion in here ends this helper only; the calling test carries on.
    void tapAll() {
        for (const char* name : {"clickLastBtn", "clickNextBtn", "clickFinishBtn"})
            ASSERT_TRUE(h.tap(*h.findByName(name)));
    }
    UiHarness h;
    std::shared_ptr<Actor_PopView> toolbar;
};

TEST_F(PopViewTest, EachButtonReachesTheDelegateOnlyWhereItAnswers) {
    auto all = std::make_shared<AllThree>();
    toolbar->setDelegate(all);
    tapAll();
    EXPECT_EQ(all->said, "LNF");
    auto finishOnly = std::make_shared<FinishOnly>();
    toolbar->setDelegate(finishOnly);
    tapAll();
    // A list with exactly one entry shows that the finish arrived once and that last and next left
    // no trace.
    EXPECT_EQ(finishOnly->finished, std::vector<Actor_PopView*>{toolbar.get()});
    EXPECT_EQ(all->said, "LNF") << "the earlier delegate no longer hears";
    EXPECT_TRUE(controlsClear(h));
}

TEST_F(PopViewTest, TheDelegateIsNotKeptAliveAndOnceGoneTapsDoNothing) {
    auto all = std::make_shared<AllThree>();
    std::weak_ptr<AllThree> watch = all;
    toolbar->setDelegate(all);
    // This was the only owning pointer in the test, so expiry proves that the toolbar holds none.
    // The taps that follow must then find no delegate and do nothing.
    all.reset();
    EXPECT_TRUE(watch.expired());
    tapAll();
}

TEST_F(PopViewTest, TheFinishButtonKeepsToTheRightEdgeAsTheToolbarWidens) {
    // The gap is measured before the change, so the test holds for whatever margin the toolbar
    // uses. Widening from 320 to 480 must move the finish button by 160 while the last button
    // stays at x 5.
    const double gap = toolbar->bounds().size.width - toolbar->finishBtn()->frame().maxX();
    toolbar->setFrame(ui::Rect(0, 200, 480, Actor_PopView::kHeight));
    EXPECT_EQ(toolbar->bounds().size.width - toolbar->finishBtn()->frame().maxX(), gap);
    EXPECT_EQ(toolbar->lastBtn()->frame().origin.x, 5);
}

}  // namespace
}  // namespace pellox::test
