// How a form keeps its focused input and its action controls above the keyboard.
#include <algorithm>

#include "platform/ui/Window.h"
#include "platform/ui/scroll/ScrollView.h"

namespace pellox::ui {
namespace {

constexpr double kFormInputMargin = 8;

bool shownWithin(const View& v, const View& area) {
    for (const View* at = &v; at && at != &area; at = at->superview())
        if (at->isHidden() || at->alpha() <= 0) return false;
    return v.isDescendantOfView(&area);
}

}  // namespace

void ScrollView::setFormArea(bool form) {
    form_ = form;
    keyboardChanged(false);
}

void ScrollView::setFormActions(const std::vector<std::shared_ptr<View>>& actions) {
    formActions_.assign(actions.begin(), actions.end());
    keyboardChanged(false);
}

void ScrollView::fitForm(bool animated) {
    Window* w = window();
    View* focus = w ? w->firstResponder() : nullptr;
    if (room_ <= 0 || !focus || !shownWithin(*focus, *this)) return;
    willFitForm();
    const double room = visibleHeight();
    // In content coordinates: the input, then each action control that fits with it.
    const Rect input = focus->convertRect_toView(focus->bounds(), this);
    // With a little of its row around it, where that fits.
    const double margin = input.size.height + 2 * kFormInputMargin <= room ? kFormInputMargin : 0;
    double top = input.minY() - margin, bottom = input.maxY() + margin;
    for (const auto& weak : formActions_) {
        const auto action = weak.lock();
        if (!action || !shownWithin(*action, *this)) continue;
        const Rect r = action->convertRect_toView(action->bounds(), this);
        const double t = std::min(top, r.minY()), b = std::max(bottom, r.maxY());
        if (b - t > room) continue;
        top = t;
        bottom = b;
    }
    const Point rest = restingPlace();
    double y = rest.y;
    if (bottom > y + room) y = bottom - room;
    if (top < y) y = top;  // taller than the room: its top shows
    y = verticalRange().clamp(y);
    if (y != rest.y) setContentOffset_animated({rest.x, y}, animated);
}

}  // namespace pellox::ui
