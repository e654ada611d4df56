// What a person can tap on the window: every shown, enabled control. Two of them must
// not share any area unless one holds the other (a button on its bar), and a tap at the
// middle of each must reach it; a screen that breaks this hides a control under another.
#pragma once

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

// The controls a tap can reach, in the tree's order; with an alert or sheet up, only
// that panel's.
std::vector<TapTarget> tapTargets(Window& window);
// One line per fault: two targets that overlap, or a target whose middle another view
// takes. Empty when the window's controls lie clear of each other.
std::vector<std::string> tapTargetConflicts(Window& window);

}  // namespace pellox::ui
