/*
 * Checks the multi-line text view and the search bar by typing into them through the harness and
 * reading back their text, content size and scroll position, and the log their delegate wrote. The
 * text view tests follow how a change of text, font, width or composition reaches the laid-out
 * height, and how the offset then keeps up with the caret. The search bar test follows the focus
 * from the bar to its inner field and the reports back through the bar's delegate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/text/SearchBar.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// A description box that keeps a line break for "done", as comment editors do.
struct Comment : TextViewDelegate {
    Log log;
    bool returnEnds = false;
    void textViewDidBeginEditing(TextView&) override { log.push_back("didBegin"); }
    void textViewDidEndEditing(TextView&) override { log.push_back("didEnd"); }
    bool textView_shouldChangeTextInRange_replacementText(TextView& v, TextRange, const std::string& t) override {
        // Resigning from inside the question ends the editing at once, and false then keeps the
        // line break out of the text. The log thus gets didEnd and no didChange.
        if (t == "\n" && returnEnds) {
            v.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView& v) override { log.push_back("didChange " + v.textValue()); }
};

TEST(TextViewTest, ATextViewGrowsItsContentWithItsLinesAndKeepsTheCaretInSight) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto view = std::make_shared<TextView>(Rect(10, 10, 300, 100));
    Comment comment;
    view->setDelegate(&comment);
    screen.addSubview(view);
    h.settle();
    const double empty = view->contentSize().height;
    EXPECT_NEAR(empty, Font::systemFont(17).lineHeight() + 2 * kTextViewInset, 1);
    ASSERT_TRUE(h.tap(*view));
    ASSERT_TRUE(h.type("第一行\n第二行"));
    EXPECT_EQ(view->textValue(), "第一行\n第二行") << "return types a line break";
    EXPECT_EQ(comment.log.front(), "didBegin");
    EXPECT_EQ(comment.log.back(), "didChange 第一行\n第二行");
    EXPECT_GT(view->contentSize().height, empty + 15);

    // Many lines: the view scrolls so that the caret at the end shows.
    ASSERT_TRUE(h.type("\n三\n四\n五\n六\n七"));
    EXPECT_GT(view->contentSize().height, 100);
    // Seven lines no longer fit in 100 points. The offset is the content height less 100, so a
    // content 160 high would be scrolled by 60.
    EXPECT_NEAR(view->contentOffset().y, view->contentSize().height - 100, 1);
    const Rect caret = view->caretRect();
    // The caret is given in the content's coordinates, so it shows when it lies between the offset
    // and the offset plus 100.
    EXPECT_GE(caret.origin.y, view->contentOffset().y);
    EXPECT_LE(caret.maxY(), view->contentOffset().y + 100);

    // A long line wraps at the width: taller, never wider.
    view->setText(std::string(60, 'a') + "很长的一行文字很长的一行文字很长的一行文字");
    EXPECT_EQ(view->contentSize().width, 300);
    EXPECT_GT(view->contentHeightForText(), 2 * Font::systemFont(17).lineHeight());

    comment.returnEnds = true;
    comment.log.clear();
    h.pressReturn();
    EXPECT_EQ(comment.log, (Log{"didEnd"})) << "the delegate took the return key as done";
    EXPECT_FALSE(Keyboard::isVisible(h.window()));
    view->setEditable(false);
    h.tap(*view);
    EXPECT_FALSE(view->isFirstResponder());
}

// The height a text view reports after each change of what lays its text out, against a
// fresh view in the same state: a kept layout must never outlive the change.
TEST(TextViewTest, TheTextHeightFollowsEachChangeOfTextFontWidthAndComposition) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto view = std::make_shared<TextView>(Rect(10, 10, 300, 100));
    screen.addSubview(view);
    // The steps that type or delete go through the keyboard, so the view needs the focus
    // throughout.
    ASSERT_TRUE(h.tap(*view));
    const std::string longText = std::string(40, 'a') + "很长的一行文字很长的一行文字很长的一行文字";
    struct Step {
        const char* what;
        std::function<void(TextView&)> change;
    };
    // The changes pile up on one view, so the order counts: the long text must be in place before
    // the font and the width can alter its line breaks, and the composition is ended before the
    // deletion, which then removes a character of the text.
    const std::vector<Step> steps = {
        {"typed", [&](TextView&) { h.type("北京"); }},
        {"set long", [&](TextView& v) { v.setText(longText); }},
        {"bigger font", [](TextView& v) { v.setFont(Font::systemFont(30)); }},
        {"bold", [](TextView& v) { v.setFont(Font::boldSystemFont(30)); }},
        {"narrower", [](TextView& v) { v.setFrame(Rect(10, 10, 120, 100)); }},
        {"composing", [](TextView& v) { static_cast<TextInput&>(v).setMarkedText(std::string(30, 'x')); }},
        {"composed", [](TextView& v) { static_cast<TextInput&>(v).setMarkedText({}); }},
        {"deleted", [&](TextView&) { h.deleteBackward(); }},
        {"emptied", [](TextView& v) { v.setText(""); }},
    };
    for (const Step& step : steps) {
        step.change(*view);
        h.settle();
        // Made anew for each step, it has no earlier layout to fall back on, so its height is the
        // right answer for the same frame, font and text.
        TextView fresh(view->frame());
        fresh.setFont(view->font());
        fresh.setText(view->textValue());
        const double expected = fresh.contentHeightForText();
        if (TextInput::of(view.get())->markedText().empty()) {
            EXPECT_EQ(view->contentHeightForText(), expected) << step.what;
        } else {
            // textValue leaves the composition out, so the fresh view lacks it. The 30 letters at
            // size 30 take further lines on a width of 120, hence greater and not equal.
            EXPECT_GT(view->contentHeightForText(), expected) << step.what << ": the composition lays out too";
        }
        EXPECT_EQ(view->contentSize().height, view->contentHeightForText()) << step.what;
    }
}

struct Search : SearchBarDelegate {
    Log log;
    bool allowBegin = true;
    bool searchBarShouldBeginEditing(SearchBar&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(SearchBar&) override { log.push_back("didBegin"); }
    void searchBar_textDidChange(SearchBar&, const std::string& t) override { log.push_back("changed " + t); }
    void searchBarSearchButtonClicked(SearchBar& b) override { log.push_back("search " + b.textValue()); }
    void searchBarCancelButtonClicked(SearchBar&) override { log.push_back("cancel"); }
    void searchBarTextDidEndEditing(SearchBar&) override { log.push_back("didEnd"); }
};

TEST(TextViewTest, ASearchBarReportsEachChangeAndItsSearchKeyWhichWaitsForText) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto bar = std::make_shared<SearchBar>(Rect(0, 0, 320, kSearchBarHeight));
    bar->setPlaceholder("输入地名");
    Search search;
    bar->setDelegate(&search);
    screen.addSubview(bar);
    h.settle();

    ASSERT_TRUE(bar->becomeFirstResponder()) << "the bar gives the focus to its field";
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_TRUE(Keyboard::isVisible(h.window()));
    // The refused key also leaves no search entry in the log compared below.
    EXPECT_FALSE(h.pressReturn()) << "the search key waits for text";
    ASSERT_TRUE(h.type("西单"));
    // Had this call been reported, the log below would hold an entry for 西单商场. The next report
    // comes from the deletion, which leaves 西单商.
    bar->setText("西单商场");  // by code: no report
    ASSERT_TRUE(h.deleteBackward());
    EXPECT_TRUE(h.pressReturn());
    EXPECT_EQ(search.log, (Log{"shouldBegin", "didBegin", "changed 西", "changed 西单", "changed 西单商", "search 西单商"}));
    EXPECT_TRUE(bar->isFirstResponder()) << "searching keeps the keyboard";

    bar->setShowsCancelButton_animated(true, true);
    h.settle();
    ASSERT_NE(bar->cancelButton(), nullptr);
    EXPECT_LT(bar->textField().frame().maxX(), bar->cancelButton()->frame().origin.x);
    search.log.clear();
    ASSERT_TRUE(h.tap(*bar->cancelButton()));
    // The bar only passes the tap on: didEnd is missing, so the focus is still there and the test
    // gives it up itself.
    EXPECT_EQ(search.log, (Log{"cancel"}));
    bar->resignFirstResponder();

    // A screen that opens another screen instead of editing refuses the focus.
    search.allowBegin = false;
    // Clears what giving up the focus has logged, so the refused question stands alone.
    search.log.clear();
    h.tap(bar->textField());
    EXPECT_EQ(search.log, (Log{"shouldBegin"}));
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_NE(h.findByText("西单商"), nullptr);
}

}  // namespace
}  // namespace pellox::ui
