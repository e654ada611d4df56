// What a person can tap on a screen: every shown, enabled control. Two of them must not
// share any area unless one holds the other (a button on its bar, an icon on its button:
// a subview, or on top and wholly inside), and a tap at the middle of each must reach it
// or what it holds; a screen that breaks this hides a control under another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace pellox::ui {

class View;
class Window;

struct TapTarget {
    View* view = nullptr;
    Rect frame;  // in window points, cut to what the window and clipping ancestors show
};

// Not hidden, not transparent, taking touches (its own state; its superviews may hide it).
bool showsToTouch(const View& v);
// The part both rectangles cover; an empty rectangle when they only touch or lie apart.
Rect rectIntersection(const Rect& a, const Rect& b);
// Visits the shown views under root (not hidden, not transparent, taking touches), each
// with the part of it, in window points, that `visible` and its clipping ancestors show
// (never empty). A view not shown hides its subviews too.
void forEachShownView(View& root, const Rect& visible, const std::function<void(View&, const Rect&)>& see);

// The controls a tap can reach, in drawing order: the alert or sheet on top, else the
// root screen's (not a toast passing over it).
std::vector<TapTarget> tapTargets(Window& window);
// One line per fault: two targets that overlap, or a target whose middle another view
// takes. Empty when the window's controls lie clear of each other.
std::vector<std::string> tapTargetConflicts(Window& window);

}  // namespace pellox::ui
