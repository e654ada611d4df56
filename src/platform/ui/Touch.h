// Touches as the views see them: one record per finger, in window coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Geometry.h"

namespace pellox::ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Point windowLocation;
    Point previousWindowLocation;
    int tapCount = 1;
    int64_t timestampMs = 0;  // interface clock
    View* view = nullptr;     // the view hit when the touch began
    Window* window = nullptr;

    Point locationInView(const View* v) const;
    Point previousLocationInView(const View* v) const;
};

using TouchSet = std::vector<Touch>;

struct TouchEvent {
    TouchSet allTouches;  // every finger down (and those ending) at this moment
    int64_t timestampMs = 0;
};

}  // namespace pellox::ui
