// A form under a title bar keeps its focused field and its buttons above the keyboard,
// moving inside its own area, and comes back down when the keyboard goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/scroll/FormArea.h"
#include "platform/ui/text/TextField.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using test::inWindow;

// The root of a plain screen (window y 20): a bar of 44, the form under it to the bottom;
// in the form two fields apart and three controls under the lower one.
struct Form {
    std::shared_ptr<View> bar;
    std::shared_ptr<FormArea> area;
    std::shared_ptr<TextField> upper, lower;
    std::shared_ptr<Button> go, box, other;

    explicit Form(View& root) {
        const Size s = root.bounds().size;
        bar = std::make_shared<View>(Rect(0, 0, s.width, 44));
        root.addSubview(bar);
        area = std::make_shared<FormArea>(Rect(0, 44, s.width, s.height - 44));
        root.addSubview(area);
        upper = field(54);
        lower = field(194);
        go = button(244, 40);
        box = button(294, 22);
        other = button(344, 40);
        area->setFormActions({go, box, other});
    }
    std::shared_ptr<TextField> field(double y) {
        auto f = std::make_shared<TextField>(Rect(80, y, 200, 30));
        area->addFormView(f);
        return f;
    }
    std::shared_ptr<Button> button(double y, double height) {
        auto b = std::make_shared<Button>(Rect(20, y, 280, height));
        area->addFormView(b);
        return b;
    }
};

TEST(FormAreaTest, TheFocusedFieldAndThenAsManyControlsAsFitStayAboveTheKeyboard) {
    struct Case {
        const char* name;
        bool tall;
        bool lowerField;
        bool goShows, boxShows, otherShows;
    };
    // Above the keyboard on 480: 200 points of the form; on 568: 288.
    const Case cases[] = {
        {"the lower field with all its controls", false, true, true, true, true},
        {"the upper field wins over controls too far below it", false, false, false, false, false},
        {"the upper field on the tall screen with the controls that fit", true, false, true, true, false},
        {"the lower field on the tall screen", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::UiHarness h(UiDriver::Options{.tall = c.tall});
        Form form(h.startPlainScreen());
        h.settle();
        const Rect barAt = inWindow(*form.bar), areaAt = inWindow(*form.area);
        TextField& focus = c.lowerField ? *form.lower : *form.upper;

        ASSERT_TRUE(h.tap(focus));
        h.advance(kScrollAnimationMs + kKeyboardAnimationMs);
        ASSERT_TRUE(Keyboard::isVisible(h.window()));
        const double keyboardTop = Keyboard::frameInWindow(h.window()).minY();
        const auto whole = [&](const View& v) {
            const Rect r = inWindow(v);
            return r.minY() >= barAt.maxY() && r.maxY() <= keyboardTop;
        };
        EXPECT_TRUE(whole(focus)) << "the focused field";
        EXPECT_EQ(c.goShows, whole(*form.go));
        EXPECT_EQ(c.boxShows, whole(*form.box));
        EXPECT_EQ(c.otherShows, whole(*form.other));
        EXPECT_EQ(barAt, inWindow(*form.bar)) << "the bar stays";
        EXPECT_EQ(areaAt, inWindow(*form.area)) << "the form moves inside its area";

        // Another field under the same keyboard: it comes into view in its turn.
        TextField& next = c.lowerField ? *form.upper : *form.lower;
        ASSERT_TRUE(next.becomeFirstResponder());
        h.advance(kScrollAnimationMs);
        EXPECT_TRUE(whole(next));

        focus.window()->endEditing(true);
        h.settle();
        EXPECT_FALSE(Keyboard::isVisible(h.window()));
        EXPECT_EQ(0, form.area->contentOffset().y) << "back down";
        EXPECT_EQ(0, form.area->keyboardRoom());
    }
}

}  // namespace
}  // namespace pellox::ui
