// Whether a touch (in a view's own coordinates) lies inside the view, one point in from
// each edge; the frame's origin plays no part.
#pragma once

#include "platform/ui/Geometry.h"

inline bool pointInsideFrame(const pellox::ui::Rect& frame, const pellox::ui::Point& point) {
    return point.x >= 1 && point.x <= frame.size.width - 1 && point.y >= 1 && point.y <= frame.size.height - 1;
}
