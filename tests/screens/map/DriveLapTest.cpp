// The simulated drive's laps on a route the reference server plans: the drive screen's
// panels follow the car to its arrival and, once the drive starts over, from the route's
// start. Guidance runs on a hand clock, and the simulated drive runs on through the pause
// before the next lap as it does on its own thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DriveServerCase.h"
#include "guide/guidance/GuideClock.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

// On the sample city's arterial west of its roundabout, eastward, to the street that
// leaves the roundabout to the north.
const GeoLocation kLapFrom(1072507817, 367429366);
const GeoLocation kLapTo(1072605058, 367462518);
constexpr int kDestinationIcon = 17;

class DriveLapTest : public DriveServerCase {
  protected:
    // One step of the simulated drive; an enlarged junction is closed again at once.
    void step(guidetest::HandClockGuidance& drive) {
        ASSERT_TRUE(drive.step());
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
    guideclock::setSleepForTest([&drive](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += SimulatorGuide::kStepMs) {
            SimulatorGuide::Instance().tick();
            drive.advance(SimulatorGuide::kStepMs);
        }
    });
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
        ASSERT_NO_FATAL_FAILURE(step(drive));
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
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(step(drive));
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
