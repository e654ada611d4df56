// A rectangle in view pixels relative to the view centre, y upward.
#pragma once

struct RectF {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};
