// The screens' layouts are drawn for the 320 x 460 area below the status bar of the
// 480-point screen. What such a layout puts at the foot keeps to the foot of the screen it
// is on (the tall screen's area is 548 high): moved down by what its parent is taller, and
// kept there by its autoresizing when the parent grows or turns.
#pragma once

#include "platform/ui/Geometry.h"

namespace pellox::ui {
class View;
}

inline constexpr double kLayoutHeight = 460;

// How much lower the foot of the parent lies than the layout's.
double footOffset(const pellox::ui::View& parent);
// Moves v, whose frame is one of the layout, to the parent's foot and keeps it there. Once
// for a view: its frame is then no longer the layout's.
void keepAtFoot(pellox::ui::View& v, const pellox::ui::View& parent);
