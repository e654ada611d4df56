// The one way out of the process. Whatever starts a thread registers, once, the step that
// stops it, at the stage of the way out where that must happen; the way out runs every step
// once, stage by stage, so that each worker stops before what it uses goes. A step registered
// while the way out runs (a service first made by a pass that a step let end) runs in it too,
// at once when its stage has passed. The app runs it when it ends, whichever way it is told;
// a test binary at its end; a program that ends without it, at exit (as late as that is).
//
// From the way out's start until a new start, services made on first use are not made
// anew: a late caller finds none (servicesOpen()).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pellox::life {

// In the order they run.
enum class Stage {
    kBegin,           // the main thread waits on workers from here and runs nothing for them
    kMapViews,        // the map lets go of what it shows (the facade, the long press, the user's layers)
    kServerAnswer,    // a token renewal in flight is let end within its bound
    kRequests,        // the network stops: requests under way fail at once
    kAccountWork,     // a login under way ends (it starts the merge waited for below)
    kLogin,           // the login's renewals and timers (a renewal may start a sync pass)
    kLongPress,       // the long-press search
    kSearch,          // the search worker, with its queue
    kGuidance,        // guidance: its thread stepping on matched positions
    kTrackRecording,  // a running track recording, which guidance fed, is saved as a track
    kSimulatedDrive,  // the simulated drive, which hands positions to matching
    kAreaGuide,       // the area announcement
    kVersionCheck,    // the data-version check
    kRouteCalc,       // route calculation
    kMatching,        // map matching (it starts road-network and camera downloads)
    kPrefetch,        // the road network's prefetch
    kCameraDownload,  // the speed cameras' download
    kContent,         // the content services
    kShares,          // shares being sent
    kMerge,           // the merge of the logged-out data (writes the user's files)
    kSync,            // the sync worker (writes the user's files)
    kMapBlocks,       // the map's block workers
    kRoadNetwork,     // the road network's downloader
    kNetwork,         // the socket channels
    kSound,           // sound and speech
    kJobPool,         // the job pool
    kIcons,           // the icons
    kLast,            // what no other stage waits for (idle queues)
};

// Registers the step once per name (a later registration of the name is ignored). The step
// must do nothing when what it stops is not running, and may run again after a new start.
void atWayOut(Stage stage, const std::string& name, std::function<void()> step);

// A program that ends without its way out runs it at exit, where the last registration (or
// this call) stands among the destructors of the statics made so far: a thread whose library
// made statics of its own since its registration calls this once they exist.
void runAtExitFromHere();

// Runs the way out once (a second call while it is out does nothing) and answers the
// threads still running after it (runningThreads()), each of which the log names.
std::vector<std::string> runWayOut();

// True from the way out's start until startAgain().
bool wayOutBegun();
// Whether a service made on first use may be made now: not on the way out.
inline bool servicesOpen() { return !wayOutBegun(); }

// A new start in the same process (tests, a restarted engine): services are made again, and
// the next way out stops them again.
void startAgain();

}  // namespace pellox::life
