// Checks of the toast on screen: clear of what a screen shows for taps and reading (its bars,
// tab rows, map controls, the keyboard), and its text as far from the box's left edge as from
// its right, whole.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextInput.h"
#include "screens/framework/Toast.h"
#include "ui/UiHarness.h"

namespace pellox::test {

inline std::string rectText(const ui::Rect& r) {
    std::ostringstream s;
    s << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
    return s.str();
}

// The views with the list row of each field among them (its title beside it).
inline std::vector<const ui::View*> withTheirRows(const std::vector<const ui::View*>& views) {
    std::vector<const ui::View*> all;
    for (const ui::View* v : views) {
        all.push_back(v);
        if (!dynamic_cast<const ui::TextInput*>(v)) continue;
        for (const ui::View* at = v->superview(); at; at = at->superview())
            if (dynamic_cast<const ui::TableViewCell*>(at)) {
                all.push_back(at);
                break;
            }
    }
    return all;
}

// The toast's box, in window coordinates, is clear of each visible view given and of the
// keyboard while it shows.
inline ::testing::AssertionResult toastClearOf(const std::vector<const ui::View*>& views) {
    Toast* toast = Toast::getToastObject();
    if (!toast || !toast->isOnScreen() || !toast->view()) return ::testing::AssertionFailure() << "no toast on screen";
    const ui::Rect box = inWindow(*toast->view());
    const ui::Window* window = toast->view()->window();
    if (!window) return ::testing::AssertionFailure() << "the toast is in no window";
    std::ostringstream faults;
    if (!ui::rectContainsRect(window->bounds(), box)) faults << "off the window " << rectText(box) << "\n";
    for (const ui::View* v : views) {
        if (!v || v->isHidden() || v->alpha() <= 0 || !v->window()) continue;
        if (ui::rectsOverlap(box, inWindow(*v)))
            faults << "over " << v->name() << " " << rectText(inWindow(*v)) << "\n";
    }
    if (ui::Keyboard::isVisible(*window) && ui::rectsOverlap(box, ui::Keyboard::frameInWindow(*window)))
        faults << "over the keyboard " << rectText(ui::Keyboard::frameInWindow(*window)) << "\n";
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "toast \"" << toast->text() << "\" at " << rectText(box) << ":\n"
                                         << faults.str();
}

// The toast's text lies inside its box as far from the left edge as from the right (within a
// point, by the lines as drawn), and every line of it shows whole.
inline ::testing::AssertionResult toastTextEvenlyInset() {
    Toast* toast = Toast::getToastObject();
    if (!toast || !toast->isOnScreen() || !toast->view()) return ::testing::AssertionFailure() << "no toast on screen";
    const ui::Button& box = *toast->view();
    const ui::Label* label = nullptr;
    for (const auto& v : box.subviews())
        if (auto* l = dynamic_cast<const ui::Label*>(v.get()); l && l->textValue() == toast->text()) label = l;
    if (!label) return ::testing::AssertionFailure() << "no label with the toast's text";
    const std::vector<std::string> lines = label->lines();
    double widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, label->font().sizeOfText(line).width);
    const double shownHeight = label->font().lineHeight() * static_cast<double>(lines.size());
    const ui::Rect text = label->frame();
    const double left = text.minX();
    const double right = box.bounds().size.width - (text.minX() + widest);
    std::ostringstream faults;
    if (std::abs(left - right) > 1) faults << "insets left " << left << ", right " << right << "\n";
    if (shownHeight > text.size.height + 0.5)
        faults << lines.size() << " lines of " << shownHeight << " points in a label " << text.size.height << " high\n";
    if (text.minY() < 0 || text.maxY() > box.bounds().size.height + 0.5) faults << "the text runs out of the box\n";
    std::string joined;
    for (const std::string& line : lines) joined += line;
    std::string whole;
    for (char c : toast->text())
        if (c != '\n' && c != ' ') whole += c;
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    if (joined != whole) faults << "shown \"" << joined << "\" of \"" << whole << "\"\n";
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "toast \"" << toast->text() << "\" in a box " << rectText(inWindow(box))
                                         << ":\n" << faults.str();
}

}  // namespace pellox::test
