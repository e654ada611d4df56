// A form screen with one of its fields tapped, so that the window raises the keyboard: the
// field and the form's controls lie whole between the title bar and the keyboard, the bar
// and its buttons where they were, and the wheel brings each of the rest there in its turn;
// the keyboard lowered, the form back where it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Window.h"
#include "platform/ui/scroll/ScrollView.h"

namespace pellox::test {

struct FormField {
    const char* field;
    std::vector<const char*> controls;  // that show whole with it above the keyboard
    std::vector<const char*> reachable = {};  // that the wheel brings whole above it, one by one
};

// The same by the views themselves, for a form whose views carry no names (a dialog's
// buttons). `fixed`: what must not move, the title bar first. `top`: the highest the form
// may show, the title bar's bottom when not given (a dialog over the screen: the status
// bar's).
struct FormViews {
    std::vector<ui::View*> fixed;
    ui::View* field = nullptr;
    std::vector<ui::View*> controls;
    std::optional<double> top;
    std::vector<const char*> reachable = {};  // by name: a list makes its rows anew
};

// The screens a form is checked on: both heights, and landscape for a screen opened over
// one that turns; `picture` ends the name of a picture of it.
struct FormScreen {
    const char* screen;
    bool tall;
    int orientation;
    const char* picture;
};
inline constexpr FormScreen kFormScreens[] = {{"480 high", false, ui::kOrientationPortrait, ""},
                                              {"568 high", true, ui::kOrientationPortrait, "-tall"},
                                              {"landscape", false, ui::kOrientationLandscapeRight, "-landscape"}};

inline std::vector<ui::Rect> framesInWindow(const std::vector<ui::View*>& views) {
    std::vector<ui::Rect> frames;
    for (const ui::View* v : views) frames.push_back(v->convertRect_toView(v->bounds(), nullptr));
    return frames;
}

// With the keyboard up: the wheel, turned over the form just under its top a notch at a
// time down to its end and back, shows each named view whole between `top` and the
// keyboard at some notch; the keyboard stays up and the field keeps it.
inline void expectWheelReachesEach(ui::UiDriver& h, ui::View& field, const std::vector<const char*>& names, double top,
                                   double keyboardTop) {
    std::vector<bool> seen(names.size(), false);
    const auto look = [&] {
        std::vector<ui::Rect> frames;
        for (size_t i = 0; i < names.size(); ++i) {
            const ui::View* v = h.findByName(names[i]);  // a row out of sight has no cell
            frames.push_back(v ? v->convertRect_toView(v->bounds(), nullptr) : ui::Rect());
            if (v && frames[i].minY() >= top && frames[i].maxY() <= keyboardTop) seen[i] = true;
        }
        return frames;
    };
    std::vector<ui::Rect> before = look();
    for (const int notch : {-1, 1}) {
        for (int turn = 0; turn < 40; ++turn) {
            h.wheel({h.window().bounds().size.width / 2, top + 10}, notch);
            h.settle();
            const std::vector<ui::Rect> after = look();
            if (after == before) break;
            before = after;
        }
    }
    EXPECT_TRUE(ui::Keyboard::isVisible(h.window())) << "the wheel lowered the keyboard";
    EXPECT_EQ(&field, h.window().firstResponder()) << "the field lost the keyboard";
    for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(seen[i]) << names[i] << " never whole above the keyboard";
}

// With a picture's name, the screen with the keyboard up is kept in the test output folder.
inline void expectFormAboveKeyboard(ui::UiDriver& h, const FormViews& f, const std::string& picture = {}) {
    ASSERT_FALSE(f.fixed.empty());
    ASSERT_NE(nullptr, f.field);
    std::vector<ui::View*> form = {f.field};
    form.insert(form.end(), f.controls.begin(), f.controls.end());
    const auto named = [&form](size_t i) {
        if (!form[i]->name().empty()) return form[i]->name();
        const std::string shown = form[i]->text();
        return !shown.empty() ? shown : i == 0 ? std::string("the field") : "control " + std::to_string(i);
    };
    const std::vector<ui::Rect> barAtRest = framesInWindow(f.fixed), formAtRest = framesInWindow(form);

    ASSERT_TRUE(h.tap(*form[0]));
    h.advance(ui::kKeyboardAnimationMs + ui::kScrollAnimationMs + 50);
    ASSERT_EQ(form[0], h.window().firstResponder());
    ASSERT_TRUE(ui::Keyboard::isVisible(h.window()));
    const double keyboardTop = ui::Keyboard::frameInWindow(h.window()).minY();
    const double top = f.top.value_or(barAtRest[0].maxY());
    const std::vector<ui::Rect> shown = framesInWindow(form);
    for (size_t i = 0; i < form.size(); ++i) {
        EXPECT_GE(shown[i].minY(), top) << named(i) << (f.top ? " under the status bar" : " under the title bar");
        EXPECT_LE(shown[i].maxY(), keyboardTop) << named(i) << " under the keyboard";
    }
    EXPECT_EQ(barAtRest, framesInWindow(f.fixed)) << "the title bar moved";
    for (const ui::Rect& r : barAtRest) EXPECT_LE(r.maxY(), keyboardTop) << "the title bar under the keyboard";
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"); dir && !picture.empty())
        h.saveScreenshot(std::string(dir) + "/" + picture + ".png");
    if (!f.reachable.empty()) expectWheelReachesEach(h, *form[0], f.reachable, top, keyboardTop);

    h.window().endEditing(true);
    h.settle();
    h.advance(ui::kScrollAnimationMs + 50);
    EXPECT_FALSE(ui::Keyboard::isVisible(h.window()));
    EXPECT_EQ(formAtRest, framesInWindow(form)) << "the form is not back down";
}

// `bar`: the title bar first, then what it holds.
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
    FormViews views{named(bar), h.findByName(f.field), named(f.controls), std::nullopt, f.reachable};
    EXPECT_NE(nullptr, views.field) << f.field;
    ASSERT_EQ(bar.size(), views.fixed.size());
    ASSERT_EQ(f.controls.size(), views.controls.size());
    expectFormAboveKeyboard(h, views, picture);
}

}  // namespace pellox::test
