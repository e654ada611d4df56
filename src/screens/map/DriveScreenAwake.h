// The drive map screens hold the device awake while shown; leaving, they let it dim again
// only when the user asked for the screen to switch off by itself (settings slot 3).
#pragma once

namespace DriveScreenAwake {
void keepAwake();
void afterLeaving();
}  // namespace DriveScreenAwake
