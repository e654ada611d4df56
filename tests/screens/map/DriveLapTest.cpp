// The simulated drive's laps on a route the reference server plans: the drive screen's
// panels follow the car to its arrival and, once the drive starts over, from the route's
// start. Guidance runs on a hand clock, and the simulated drive runs on through the pause
// before the next lap as it does on its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "DriveServerCase.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "support/wait/WaitFor.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

// On the sample city's arterial west of its roundabout, eastward, to the street that
// leaves the roundabout to the north.
const GeoLocation kLapFrom(1072507817, 367429366);
const GeoLocation kLapTo(1072605058, 367462518);
constexpr int kDestinationIcon = 17;

// Guidance's pauses pass on the hand clock, which only the test moves: the guidance thread
// waits in a pause until the test's steps (which tick the simulated drive on) have moved
// the clock past its end.
class HandClockPause {
  public:
    explicit HandClockPause(guidetest::HandClockGuidance& drive) : drive_(drive) {
        guideclock::setSleepForTest([this](uint32_t ms) { pause(ms); });
    }
    // The hand clock's own pauses again; a pause under way (or about to begin) ends at once.
    ~HandClockPause() {
        {
            std::lock_guard<std::mutex> lock(lock_);
            gone_ = true;
            changed_.notify_all();
        }
        guideclock::setSleepForTest([&drive = drive_](uint32_t ms) { drive.advance(ms); });
        GuideControl::Instance().waitIdle();
    }
    // After the clock moved: a pause it took past its end is over.
    void clockMoved() {
        std::lock_guard<std::mutex> lock(lock_);
        changed_.notify_all();
    }
    // Guidance is in a pause that the clock has not yet passed.
    bool running() {
        std::lock_guard<std::mutex> lock(lock_);
        return pausing_ && drive_.nowMs() < until_;
    }

  private:
    // The guidance thread; bounded, so that a test that stops moving the clock fails
    // rather than hangs.
    void pause(uint32_t ms) {
        std::unique_lock<std::mutex> lock(lock_);
        until_ = drive_.nowMs() + ms;
        pausing_ = true;
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return gone_ || drive_.nowMs() >= until_; });
        pausing_ = false;
        changed_.notify_all();
    }

    guidetest::HandClockGuidance& drive_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool pausing_ = false;
    bool gone_ = false;
    int64_t until_ = 0;
};

class DriveLapTest : public DriveServerCase {
  protected:
    // One step of the simulated drive and of the hand clock, then guidance idle or in a
    // pause; an enlarged junction is closed again at once.
    void step(guidetest::HandClockGuidance& drive, HandClockPause& pause) {
        SimulatorGuide::Instance().tick();
        drive.advance(SimulatorGuide::kStepMs);
        pause.clockMoved();
        ASSERT_TRUE(pellox::test::waitFor([&] { return pause.running() || GuideControl::Instance().waitIdle(0); }));
        h->advance(SimulatorGuide::kStepMs);
        if (auto* junction = dynamic_cast<Cell_BoradenMap*>(navi_->topViewController())) {
            junction->returnFU();
            h->advance(1000);
        }
    }
};

TEST_F(DriveLapTest, ThePanelsShowTheArrivalAtTheDestinationThenTheNextLapFromTheStart) {
    ASSERT_NO_FATAL_FAILURE(planDriveBetween(kLapFrom, kLapTo, 1));
    auto overview = openOverview();
    guidetest::HandClockGuidance drive;
    HandClockPause pause(drive);
    overview->simulateGuideBtn();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_NE(dynamic_cast<Cell_D_FUDS*>(navi_->topViewController()), nullptr);
    SimulatorGuide::Instance().setSimulatorSpeed(180);
    const auto route = RGServer::getDriveAllRouteInfo();
    ASSERT_TRUE(route);
    const uint32_t total = route->ulTotalLen;

    std::string startRoad;
    bool arrived = false;
    for (int i = 0; i < 3000 && !arrived; ++i) {
        ASSERT_NO_FATAL_FAILURE(step(drive, pause));
        if (startRoad.empty()) startRoad = label("m_nextNowRoude_nowLabel");
        arrived = toastText() == "抵达目的地";
    }
    ASSERT_TRUE(arrived);
    ASSERT_FALSE(startRoad.empty());
    // The car at the destination: the panels say so.
    EXPECT_EQ(label("m_restInfo_DistLabel"), "10m");
    const std::string time = label("m_restInfo_TimeLabel");
    EXPECT_TRUE(time == "00:00" || time == "00:01") << time << ": less than a minute";
    EXPECT_TRUE(panelShowsIcon(kDestinationIcon)) << "the destination's flag";
    EXPECT_NE(label("m_nextNowRoude_nowLabel"), startRoad);

    // The drive starts over: once the car has gone 150 m from the start, the panels show
    // what lies ahead of it there.
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(step(drive, pause));
    const float driven = SimulatorGuide::Instance().passedDistance();
    ASSERT_GT(driven, 100.0f);
    ASSERT_LT(driven, 300.0f) << "on the next lap";
    const uint32_t rest = RGServer::getDriveRouteResetInfo().stDest.ulRestDist;
    EXPECT_NEAR(static_cast<double>(rest), total - driven, 30.0);
    EXPECT_EQ(label("m_restInfo_DistLabel"), Cell_Map_D_Base::makeFormaDistance(rest));
    EXPECT_EQ(label("m_nextNowRoude_nowLabel"), startRoad);
    EXPECT_FALSE(panelShowsIcon(kDestinationIcon));
}

}  // namespace
}  // namespace screenserver
