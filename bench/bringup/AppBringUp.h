// The app's own bring-up, as a user starts it: from the exec to the main map shown with
// its first full map frame and a tap accepted.
#pragma once

#include <filesystem>

#include "Launches.h"

namespace benchapp {

inline constexpr char kAppLaunchFlag[] = "--launch-app";

// Every block on screen is drawn with its labels; the frame that drew them was presented
// (the data change only while a frame is drawn).
bool fullMapFrameShown();

// The child process of one launch of the app.
[[noreturn]] void launchApp(const std::filesystem::path& bundle, benchlaunch::Clock::time_point exec);

}  // namespace benchapp
