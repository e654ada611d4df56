// A form screen with one of its fields tapped, so that the window raises the keyboard: the
// field and the form's controls lie whole between the title bar and the keyboard, the bar
// and its buttons where they were; the keyboard lowered, the form back where it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Window.h"
#include "platform/ui/scroll/ScrollView.h"

namespace pellox::test {

struct FormField {
    const char* field;
    std::vector<const char*> controls;  // that show whole with it above the keyboard
};

inline std::vector<ui::Rect> framesInWindow(const std::vector<ui::View*>& views) {
    std::vector<ui::Rect> frames;
    for (const ui::View* v : views) frames.push_back(v->convertRect_toView(v->bounds(), nullptr));
    return frames;
}

// `bar`: the title bar first, then what it holds. With a picture's name, the screen with the
// keyboard up is kept in the test output folder.
inline void expectFormAboveKeyboard(ui::UiDriver& h, const std::vector<const char*>& bar, const FormField& f,
                                    const std::string& picture = {}) {
    SCOPED_TRACE(f.field);
    const auto named = [&h](const std::vector<const char*>& names) {
        std::vector<ui::View*> views;
        for (const char* name : names) {
            ui::View* v = h.findByName(name);
            EXPECT_NE(nullptr, v) << name;
            if (v) views.push_back(v);
        }
        return views;
    };
    const std::vector<ui::View*> fixed = named(bar);
    std::vector<ui::View*> form = named({f.field});
    const std::vector<ui::View*> controls = named(f.controls);
    form.insert(form.end(), controls.begin(), controls.end());
    ASSERT_EQ(bar.size(), fixed.size());
    ASSERT_EQ(1 + f.controls.size(), form.size());
    const std::vector<ui::Rect> barAtRest = framesInWindow(fixed), formAtRest = framesInWindow(form);

    ASSERT_TRUE(h.tap(*form[0]));
    h.advance(ui::kKeyboardAnimationMs + ui::kScrollAnimationMs + 50);
    ASSERT_EQ(form[0], h.window().firstResponder());
    ASSERT_TRUE(ui::Keyboard::isVisible(h.window()));
    const double keyboardTop = ui::Keyboard::frameInWindow(h.window()).minY();
    const double barBottom = barAtRest[0].maxY();
    const std::vector<ui::Rect> shown = framesInWindow(form);
    for (size_t i = 0; i < form.size(); ++i) {
        const std::string name = i == 0 ? f.field : f.controls[i - 1];
        EXPECT_GE(shown[i].minY(), barBottom) << name << " under the title bar";
        EXPECT_LE(shown[i].maxY(), keyboardTop) << name << " under the keyboard";
    }
    EXPECT_EQ(barAtRest, framesInWindow(fixed)) << "the title bar moved";
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"); dir && !picture.empty())
        h.saveScreenshot(std::string(dir) + "/" + picture + ".png");

    h.window().endEditing(true);
    h.settle();
    h.advance(ui::kScrollAnimationMs + 50);
    EXPECT_FALSE(ui::Keyboard::isVisible(h.window()));
    EXPECT_EQ(formAtRest, framesInWindow(form)) << "the form is not back down";
}

}  // namespace pellox::test
