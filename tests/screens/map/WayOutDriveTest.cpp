// A guided drive that the way out ends at a moment of its own, in a process of its own that
// then exits, as the app does when its window closes during a drive: guidance, the simulated
// drive and matching run on their real threads, and fixes keep coming after the way out.
// Under the sanitizers a race at that exit fails the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DriveServerCase.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "platform/location/ReplaySource.h"
#include "platform/ui/ViewAnimation.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

// West of the city's roundabout, eastward, to north of it; and the ends of the city's log.
const GeoLocation kSimulatedFrom(1072507817, 367429366);
const GeoLocation kSimulatedTo(1072605058, 367462518);
const GeoLocation kReplayFrom(1071920123, 367652295);
const GeoLocation kReplayTo(1072163489, 367715553);

// Exit statuses of the process that drove, past 0.
constexpr int kThreadsLeft = 3;
constexpr int kNoDrive = 4;

enum class Drive { kSimulated, kReplayed };

// The way out comes at once (while the drive starts) or up to this far into the drive.
constexpr int kLatestMs = 1500;
constexpr int kMoments = 8;
constexpr int kFastKmh = 120;

// Of the threads, the ones still in the kernel's list of the process's threads.
size_t stillInProcess(const std::vector<int>& threads) {
    const std::vector<int> now = pellox::life::processThreadIds();
    return std::count_if(threads.begin(), threads.end(),
                         [&](int id) { return std::find(now.begin(), now.end(), id) != now.end(); });
}

class WayOutDriveTest : public DriveServerCase, public ::testing::WithParamInterface<Drive> {
  protected:
    // In the process of its own: the drive, the way out `afterMs` into it, then fixes as late
    // as a receiver gives them, and the process's exit.
    [[noreturn]] void driveAndLeave(int afterMs) {
        std::vector<pellox::location::Location> fixes;
        if (GetParam() == Drive::kSimulated) {
            planDriveBetween(kSimulatedFrom, kSimulatedTo, 1);
        } else {
            std::string error;
            const auto log = pellox::location::ReplaySource::open(sampleCity("traces/city.nmea"), &error);
            if (log) fixes = log->fixes();
            planDriveBetween(kReplayFrom, kReplayTo, 1);
        }
        if (::testing::Test::HasFatalFailure() || (GetParam() == Drive::kReplayed && fixes.empty()))
            std::_Exit(kNoDrive);
        auto overview = openOverview();
        // A receiver on a thread of its own, a fix every few milliseconds, on until after the
        // way out: its late fixes meet it.
        std::atomic<bool> receiving{true};
        std::thread receiver([&] {
            for (size_t i = 0; receiving && i < fixes.size(); ++i) {
                RoadMatchingService::addGPSPos(fixes[i]);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        if (GetParam() == Drive::kSimulated) {
            overview->simulateGuideBtn();
            // Fast, so that guidance steps often: a fix that moved is a step.
            SimulatorGuide::Instance().setSimulatorSpeed(kFastKmh);
        } else {
            overview->startGuideBtn();
        }
        h->advance(ui::kNavigationTransitionMs + 50);
        // The moment the window closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));

        const std::vector<int> ran = pellox::life::runningThreadIds();
        const std::vector<std::string> left = pellox::life::runWayOut();
        // Fixes after the way out make no service anew.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        receiving = false;
        receiver.join();
        const std::vector<std::string> late = pellox::life::runningThreads();
        const size_t inProcess = stillInProcess(ran);
        if (!left.empty() || !late.empty() || inProcess != 0) {
            std::fprintf(stderr,
                         "the way out %d ms into the drive: %zu threads left by it, %zu after late fixes, "
                         "%zu still in the process\n",
                         afterMs, left.size(), late.size(), inProcess);
            std::_Exit(kThreadsLeft);
        }
        std::fflush(nullptr);
        std::exit(0);  // the statics go as the app's do
    }
};

TEST_P(WayOutDriveTest, TheWayOutAtAnyMomentOfADriveLeavesNoThreadAndExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A seed of the run's own, said so that a failing run can be repeated.
    const char* given = std::getenv("PELLOX_WAYOUT_SEED");
    const unsigned seed = given ? std::strtoul(given, nullptr, 10) : std::random_device{}();
    std::mt19937 pick(seed);
    for (int moment = 0; moment < kMoments; ++moment) {
        const int afterMs = moment == 0 ? 0 : std::uniform_int_distribution<int>(1, kLatestMs)(pick);
        EXPECT_EXIT(driveAndLeave(afterMs), ::testing::ExitedWithCode(0), "")
            << "the way out " << afterMs << " ms into the drive (PELLOX_WAYOUT_SEED=" << seed << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, WayOutDriveTest, ::testing::Values(Drive::kSimulated, Drive::kReplayed),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                             return info.param == Drive::kSimulated ? "Simulated" : "Replayed";
                         });

}  // namespace
}  // namespace screenserver
