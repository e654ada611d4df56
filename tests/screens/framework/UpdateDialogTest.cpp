/*
 * Shows the version update dialog once with a short text and once with a long one, and measures it
 * against a plain alert with the same buttons. The plain alert gives the base height, which the
 * dialog must exceed by exactly the text area plus 16. The expected area is worked out from the
 * font's own measurement at the label's size and width, so the checks follow the font in use
 * instead of fixed heights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "screens/framework/Actor_Version_Update_Dialog.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// Height of a shown alert with the same buttons and no text area.
double plainHeight(UiHarness& h) {
    auto plain = std::make_shared<ui::AlertView>("", "", nullptr, "立即更新", std::vector<std::string>{"下次提示"});
    plain->show();
    h.settle();
    const double height = plain->frame().size.height;
    // Taken down again, so that it is not still up when the dialog to be measured is shown.
    plain->dismissWithClickedButtonIndex_animated(0, false);
    h.settle();
    return height;
}

TEST(UpdateDialogTest, TheTextAreaIsAsHighAsTheTextUpToAHundredPoints) {
    UiHarness h;
    h.startPlainScreen();
    const double without = plainHeight(h);
    struct Case {
        std::string text;
        bool scrolls;
    };
    // Twenty lines of 16 point text, well past the 100 point limit, so this case has to scroll.
    std::string longText;
    for (int i = 0; i < 20; ++i) longText += "第" + std::to_string(i) + "条：改进了路线规划和语音提示。\n";
    for (const Case& c : {Case{"修复问题", false}, Case{longText, true}}) {
        auto dialog = std::make_shared<Actor_Version_Update_Dialog>("", nullptr, "立即更新",
                                                                    std::vector<std::string>{"下次提示"});
        dialog->show(c.text);
        h.settle();
        const double textHeight = ui::Font::systemFont(16).sizeOfText(c.text, 262).height;
        // Whole points only: a text 38.4 high gets an area of 38, one 250 high gets 100.
        const int32_t area = textHeight < 100 ? static_cast<int32_t>(std::trunc(textHeight)) : 100;
        EXPECT_EQ(dialog->scrollViewHeight(), area);
        EXPECT_EQ(dialog->scrollViewExtHeight(), area + 16);
        EXPECT_DOUBLE_EQ(dialog->frame().size.height, without + area + 16) << "the dialog grows by the area + 16";
        ui::ScrollView* scroll = dialog->scrollView();
        EXPECT_DOUBLE_EQ(scroll->frame().size.width, 262);
        EXPECT_DOUBLE_EQ(scroll->frame().size.height, area);
        // The content keeps the full text height even where the area is cut to 100; the difference
        // is what can be scrolled.
        EXPECT_DOUBLE_EQ(scroll->contentSize().height, dialog->textSize().height);
        EXPECT_EQ(scroll->indicatorsVisible(), c.scrolls) << "a text higher than the area flashes the indicator";
        EXPECT_EQ(dialog->label()->text(), c.text);
        const ui::Color ink = dialog->label()->textColor(), paper = dialog->backgroundColor();
        // Channels run from 0 to 1, so each sum lies between 0 and 3 and the two must differ by
        // more than half that range, whichever is the darker.
        EXPECT_GT(std::abs((ink.r + ink.g + ink.b) - (paper.r + paper.g + paper.b)), 1.5f)
            << "the text stands out from the dialog";

        // Both buttons side by side, below the text area.
        const auto buttons = dialog->buttons();
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_DOUBLE_EQ(buttons[0]->frame().origin.y, buttons[1]->frame().origin.y);
        // The buttons' frames are in the dialog's coordinates and the scroll view's bounds in its
        // own, so the area is converted before the two are compared.
        const ui::Rect areaInDialog = scroll->convertRect_toView(scroll->bounds(), dialog.get());
        EXPECT_GE(buttons[0]->frame().origin.y, areaInDialog.maxY());
        dialog->dismissWithClickedButtonIndex_animated(0, false);
        h.settle();
    }
}

}  // namespace
}  // namespace pellox::test
