// The app's own bring-up, as a user starts it: from the exec to the main map shown with
// its first full map frame and a tap accepted.
#pragma once

#include <filesystem>

#include "Launches.h"

class TarvaneAppDelegate;

namespace benchapp {

inline constexpr char kAppLaunchFlag[] = "--launch-app";
inline constexpr char kWayOutFlag[] = "--way-out";

// Every block on screen is drawn with its labels; the frame that drew them was presented
// (the data change only while a frame is drawn).
bool fullMapFrameShown();
// The loading screen gave way to the main map (on the first launch the tutorial covers it).
bool mainMapOnStack(const TarvaneAppDelegate& app);

// The child process of one launch of the app.
[[noreturn]] void launchApp(const std::filesystem::path& bundle, benchlaunch::Clock::time_point exec);

// The child process of one way out (WayOutBench.cpp): the app as its entry runs it, until a
// quit signal ends it; the app's status.
int runToTheWayOut(int argc, char** argv, const std::filesystem::path& bundle);
// The reference server of the way-out figures, if one was started.
void stopServer();

}  // namespace benchapp
