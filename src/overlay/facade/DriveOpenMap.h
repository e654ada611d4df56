// Stepping through the guide points of the current drive route on the map (the map
// opened from the route's step list): where a step stands in the list, and opening the
// map on it with its guide point's bubble.
#pragma once

#include <cstdint>

// Where a step stands: both neighbours, no previous one, no next one, the only step.
inline constexpr int kDriveStepMiddle = 0;
inline constexpr int kDriveStepFirst = 1;
inline constexpr int kDriveStepLast = 2;
inline constexpr int kDriveStepOnly = 3;

class DriveOpenMap {
  public:
    DriveOpenMap() = delete;

    // The position state of step n of the current drive route.
    static int GetDriveDetailOpenMapState(int step);
    // The same; for a step of the route also opens its guide point's bubble and moves the
    // map there at scale 200 (animated: scrolled keeping the scale).
    static int DriveDetailOpenMapState_admin(int step, bool animated);
    // The position state of step n of a list of count steps: first below the list, last
    // at or beyond its end.
    static int positionState(int step, int64_t count);
};
