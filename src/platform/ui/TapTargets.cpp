/*
 * Lists the controls a tap can reach and reports those that get in each other's way. visit walks
 * the tree with parents before their subviews, passing down the rectangle that is still visible,
 * and tapTargets keeps the enabled controls it meets. tapTargetConflicts compares the resulting
 * frames in pairs, then hit tests the middle of each. It relies on the list's order to know which
 * target lies on top, so the walk must keep that order.
 */
#include "platform/ui/TapTargets.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pellox::ui {
namespace {

// Edges that only touch, or overlap by a rounding slip, are no overlap.
constexpr double kSlack = 0.5;

bool inside(const Rect& inner, const Rect& outer) {
    return inner.origin.x >= outer.origin.x - kSlack && inner.origin.y >= outer.origin.y - kSlack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + kSlack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + kSlack;
}

// Reports v before its subviews, which gives the drawing order that tapTargetConflicts depends on.
void visit(View& v, const Rect& visible, const std::function<void(View&, const Rect&)>& see) {
    if (!showsToTouch(v)) return;
    const Rect frame = rectIntersection(v.convertRect_toView(v.bounds(), nullptr), visible);
    if (frame.size.width > 0 && frame.size.height > 0) see(v, frame);
    // Only a clipping view narrows what its subviews may show. Under one that does not clip, a
    // subview lying outside its superview's bounds is still visited, even when the superview
    // itself was not reported.
    const Rect inner = v.clipsToBounds() ? frame : visible;
    if (inner.size.width <= 0 || inner.size.height <= 0) return;
    for (const auto& s : v.subviews()) visit(*s, inner, see);
}

std::string describe(const TapTarget& t) {
    char where[96];
    std::snprintf(where, sizeof where, " (%g, %g, %g x %g)", t.frame.origin.x, t.frame.origin.y, t.frame.size.width,
                  t.frame.size.height);
    const std::string title = t.view->text();
    return t.view->className() + " \"" + t.view->name() + "\"" + (title.empty() ? "" : " [" + title + "]") + where;
}

// The screen's views: the alert or sheet on top, else the root screen's (a toast or the
// keyboard over them comes and goes), else the whole window.
View* scopeOf(Window& window) {
    // The last visible panel is taken as the top one. Without panels, a root controller whose view
    // is not loaded counts as none, and the whole window is searched.
    const std::vector<ModalPanel*> panels = window.visiblePanels();
    if (!panels.empty()) return panels.back();
    ViewController* root = window.rootViewController();
    return root && root->isViewLoaded() ? root->view() : &window;
}

}  // namespace

bool showsToTouch(const View& v) { return !v.isHidden() && v.alpha() > 0.01 && v.isUserInteractionEnabled(); }

Rect rectIntersection(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Tested before building the result, so a size is never negative: spans 0 to 10 and 8 to 18
    // share 8 to 10, while 0 to 10 and 10 to 20 give the empty rectangle.
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

void forEachShownView(View& root, const Rect& visible, const std::function<void(View&, const Rect&)>& see) {
    visit(root, visible, see);
}

std::vector<TapTarget> tapTargets(Window& window) {
    std::vector<TapTarget> out;
    forEachShownView(*scopeOf(window), window.bounds(), [&](View& v, const Rect& frame) {
        // The frame is already cut to its visible part, so a control of which only a sliver of
        // half a point or less shows, in either direction, is no target.
        if (auto* control = dynamic_cast<Control*>(&v);
            control && control->isEnabled() && frame.size.width > kSlack && frame.size.height > kSlack)
            out.push_back({&v, frame});
    });
    return out;
}

std::vector<std::string> tapTargetConflicts(Window& window) {
    // Frames and hit tests both depend on the layout, so pending layout is done before either is
    // read.
    window.layoutPending();
    const std::vector<TapTarget> targets = tapTargets(window);
    const View* scope = scopeOf(window);
    // Targets come in drawing order: k above i. One on top of another and wholly inside
    // it (an icon on its button, a button on its bar) is held by it.
    auto holds = [&](size_t i, size_t k) {
        // A subview is held however far it sticks out of its superview; an unrelated control must
        // come later in the list and fit inside, give or take kSlack on each side.
        return targets[k].view->isDescendantOfView(targets[i].view) ||
               (k > i && inside(targets[k].frame, targets[i].frame));
    };
    std::vector<std::string> faults;
    for (size_t i = 0; i < targets.size(); ++i) {
        const TapTarget& a = targets[i];
        for (size_t k = i + 1; k < targets.size(); ++k) {
            const TapTarget& b = targets[k];
            if (holds(i, k) || a.view->isDescendantOfView(b.view)) continue;
            const Rect both = rectIntersection(a.frame, b.frame);
            // Both sides must exceed the slack: a shared strip 0.4 wide and 44 high is accepted.
            if (both.size.width > kSlack && both.size.height > kSlack)
                faults.push_back(describe(a) + " overlaps " + describe(b));
        }
        // This is the middle of the visible part, which for a partly clipped control differs from
        // the middle of its full bounds.
        View* hit = window.hitTest(rectCenter(a.frame));
        if (hit && !hit->isDescendantOfView(scope)) continue;  // a passing toast
        // The hit may be a view inside a held control, so it is matched by descent. With an icon
        // button as target 3 on a button as target 2, a tap that reaches the icon's image is
        // accepted because holds(2, 3) is true. Only later targets are searched, and a null hit
        // skips the loop to be reported as reaching nothing.
        bool held = false;
        for (size_t k = i + 1; hit && !held && k < targets.size(); ++k)
            held = hit->isDescendantOfView(targets[k].view) && holds(i, k);
        if (held) continue;
        if (!hit || !hit->isDescendantOfView(a.view))
            faults.push_back(describe(a) + ": a tap at its middle reaches " +
                             (hit ? hit->className() + " \"" + hit->name() + "\"" : std::string("nothing")));
    }
    return faults;
}

}  // namespace pellox::ui
