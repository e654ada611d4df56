// The drive screens' panels along the tour's drive on the sample city, checked fix by fix
// against a table of the route's guide points: the manoeuvre panel shows the next guide
// point ahead (its icon and the distance to it) within two fixes of passing the one
// before, so every guide point in turn, also the two ends of a bridge, which have no
// manoeuvre entry of their own; the remaining distance and time count down with the car.
// The drive simulated at 60 km/h, and guided along the tour's GPS log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriveServerCase.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/ui/Button.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/Cell_Map_D_Base.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

// The tour drives from its start to the place its keyword finds, on the route of its
// condition; its log stands at the start for a while, then drives that route.
constexpr const char* kTourRoute = "traces/app_tour.route.json";
constexpr const char* kTourLog = "traces/app_tour.nmea";
constexpr int kStepsPerFix = 1000 / SimulatorGuide::kStepMs;
constexpr int kGraceFixes = 2;
// The distances shown lag the car by up to a step of the shown value and a fix's way; a
// matched fix may lie a little back along the route from the one before.
constexpr uint32_t kLagMetres = 120;
constexpr uint32_t kBackMetres = 10;
constexpr uint32_t kLagSeconds = 60;
constexpr int kMostFailures = 5;

// A guide point of the route as the panel is to show it.
struct Stop {
    uint32_t index;
    int code;  // its manoeuvre code, 0 without one
    uint32_t toStart;
};

// Whether the text is the one a distance of the car's shows, allowing for the lag.
bool showsDistance(const std::string& text, uint32_t metres) {
    for (uint32_t d = metres > kBackMetres ? metres - kBackMetres : 0; d <= metres + kLagMetres; ++d)
        if (Cell_Map_D_Base::makeFormaDistance(d) == text) return true;
    return false;
}

bool showsTime(const std::string& text, uint32_t seconds) {
    for (uint32_t s = seconds; s <= seconds + kLagSeconds; ++s)
        if (Cell_Map_D_Base::makeTimeToString(s) == text) return true;
    return false;
}

class DrivePanelTest : public DriveServerCase {
  protected:
    static nlohmann::json tourRoute() {
        std::ifstream in(sampleCity(kTourRoute));
        return nlohmann::json::parse(in, nullptr, false);
    }

    void planTourRoute() {
        const nlohmann::json route = tourRoute();
        ASSERT_TRUE(route.is_object() && route.contains("start") && route.contains("dest")) << kTourRoute;
        const GeoLocation start(route["start"][0].get<int32_t>(), route["start"][1].get<int32_t>());
        const GeoLocation dest(route["dest"][0].get<int32_t>(), route["dest"][1].get<int32_t>());
        ASSERT_NO_FATAL_FAILURE(planStops(start, dest, route.value("condition", 1)));
    }

    void planStops(const GeoLocation& start, const GeoLocation& dest, int condition) {
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(start, dest, condition));
        const int count = RGServer::getDriveRouteGuidePosCnt(kUseKindAll);
        for (int n = 0; n < count; ++n) {
            const auto point = RGServer::getDriveGuideInfoByIndex_useKind(n, kUseKindAll);
            ASSERT_TRUE(point);
            stops_.push_back({point->ulIndex, point->usGuideCode, point->ulToRouteStartDist});
        }
    }

    void checkTourStops() {
        ASSERT_GE(stops_.size(), 5u);
        // The route crosses the river on a bridge: guide points without a manoeuvre.
        EXPECT_TRUE(std::any_of(stops_.begin(), stops_.end(), [](const Stop& s) { return s.code == 0; }));
    }

    // Whether the manoeuvre panel shows the guide point at the distance from the start.
    bool panelShows(const Stop& stop, uint32_t travelled) {
        return panelShowsIcon(Cell_Map_D_Base::iconTypeOfCode(stop.code)) &&
               showsDistance(label("m_simpleGuide_DistLabel"), stop.toStart - travelled);
    }

    // The panels against the car's place on the route, once a fix.
    void check() {
        if ((!top<Cell_D_FUDS>() && !top<Cell_D_FUGuide>()) || navi_->isInTransition()) return;  // the junction over them
        const VehicleOnRoutePos place = RouteMatch::Instance().getVehicleOnRoutePos();
        if (!place.bVaildFlag || RouteMatch::Instance().getMatchStatus() != RouteMatch::kOnRoute) return;
        const auto next = std::find_if(stops_.begin(), stops_.end(), [&](const Stop& s) { return s.toStart >= place.ulDist; });
        const auto summary = RGServer::getDriveAllRouteInfo();
        if (next == stops_.end() || !summary) return;
        if (ahead_.empty() || ahead_.back() != next->index) {
            ahead_.push_back(next->index);
            missed_ = 0;
        }
        const uint32_t restTime = RGServer::getDriveRouteResetInfo().stDest.ulRestTime;
        const int icon = Cell_Map_D_Base::iconTypeOfCode(next->code);
        const std::string distance = label("m_simpleGuide_DistLabel"), rest = label("m_restInfo_DistLabel"),
                          time = label("m_restInfo_TimeLabel");
        const bool panel = panelShows(*next, place.ulDist);
        const bool restShown = showsDistance(rest, summary->ulTotalLen - std::min(place.ulDist, summary->ulTotalLen)) &&
                               showsTime(time, restTime);
        if (panel && (shown_.empty() || shown_.back() != next->index)) shown_.push_back(next->index);
        if (panel && restShown) {
            missed_ = 0;
            return;
        }
        if (++missed_ <= kGraceFixes || ++failures_ > kMostFailures) return;
        ADD_FAILURE() << "at " << place.ulDist << " m: guide point " << next->index << " (icon " << icon << ") "
                      << next->toStart - place.ulDist << " m ahead, " << summary->ulTotalLen - place.ulDist << " m and "
                      << restTime << " s to go; the panel shows code " << RGServer::getDriveSimpleGuideCode() << " "
                      << distance << ", the rest " << rest << " " << time;
    }

    // Every guide point the car came up to was shown, in the route's order.
    void everyPointShown() {
        EXPECT_GE(ahead_.size(), stops_.size() - 1) << "the drive passed the route's guide points";
        std::ostringstream expected, seen;
        for (uint32_t i : ahead_) expected << i << " ";
        for (uint32_t i : shown_) seen << i << " ";
        EXPECT_EQ(seen.str(), expected.str());
    }

    std::vector<Stop> stops_;
    std::vector<uint32_t> ahead_;  // the guide points next ahead at the checks, in turn
    std::vector<uint32_t> shown_;  // those the panel showed
    int missed_ = 0;               // checks in a row that did not show the car's state
    int failures_ = 0;
};

TEST_F(DrivePanelTest, SimulatedDriveShowsEachGuidePointAndTheRestFixByFix) {
    ASSERT_NO_FATAL_FAILURE(planTourRoute());
    ASSERT_NO_FATAL_FAILURE(checkTourStops());
    auto overview = openOverview();
    guidetest::HandClockGuidance drive;
    overview->simulateGuideBtn();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_NE(top<Cell_D_FUDS>(), nullptr);
    ASSERT_TRUE(h->tap(button("m_actor_changeSpeed")));
    ASSERT_EQ(SimulatorGuide::Instance().getSimulatorSpeed(), 60);
    bool arrived = false;
    for (int i = 0; i < 6000 && !arrived; ++i) {
        ASSERT_TRUE(drive.step());
        h->advance(SimulatorGuide::kStepMs);
        arrived = toastText() == "抵达目的地";
        if (!arrived && i % kStepsPerFix == 0) check();
    }
    ASSERT_TRUE(arrived);
    everyPointShown();
    // Stopped as the user stops it.
    ASSERT_TRUE(h->tap(button("m_actor_stopBtn")));
    h->advance(1000);
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kStopped);
}

TEST_F(DrivePanelTest, DriveGuidedAlongTheTourLogShowsEachGuidePointAndTheRestFixByFix) {
    ASSERT_NO_FATAL_FAILURE(planTourRoute());
    ASSERT_NO_FATAL_FAILURE(checkTourStops());
    const auto arrived = [&] { return navi_->viewControllers().size() == 1; };
    ASSERT_TRUE(replayLog(kTourLog, [&] { startGuidance(); }, arrived, [&] {
        if (!arrived()) check();
    })) << fixes_ << " fixes, guided to " << RGServer::getDriveGuideUFOPosOnRoute() << " m, "
         << received(kDriveCode).size() << " route requests, toast " << toastText();
    EXPECT_EQ(received(kDriveCode).size(), 1u);  // no reroute
    everyPointShown();
}

// Back from the tour's place to a place south-east of its start, the route's first guide
// points are the ends of the bridge back over the river; the first turn comes after them.
// The panel shows the bridge from the moment the drive screen is up, not first the turn
// and then, at the first step, the nearer bridge.
TEST_F(DrivePanelTest, ThePanelStartsOnTheFirstGuidePointAsTheStepsGoOn) {
    const nlohmann::json route = tourRoute();
    ASSERT_TRUE(route.is_object() && route.contains("dest")) << kTourRoute;
    const GeoLocation from(route["dest"][0].get<int32_t>(), route["dest"][1].get<int32_t>());
    const GeoLocation to(1071994076, 367689316);  // 明德美食广场
    ASSERT_NO_FATAL_FAILURE(planStops(from, to, 1));
    const auto turn = std::find_if(stops_.begin(), stops_.end(), [](const Stop& s) { return s.code != 0; });
    ASSERT_TRUE(stops_.size() > 2 && stops_[0].code == 0 && turn != stops_.end()) << "a bridge before the first turn";
    auto overview = openOverview();
    guidetest::HandClockGuidance drive;
    overview->simulateGuideBtn();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_NE(top<Cell_D_FUDS>(), nullptr);
    EXPECT_TRUE(panelShows(stops_[0], 0)) << "before the first step: code " << RGServer::getDriveSimpleGuideCode()
                                          << " " << label("m_simpleGuide_DistLabel");
    for (int i = 0; i < 3 * kStepsPerFix; ++i) {
        ASSERT_TRUE(drive.step());
        h->advance(SimulatorGuide::kStepMs);
    }
    EXPECT_TRUE(panelShows(stops_[0], RouteMatch::Instance().getVehicleOnRoutePos().ulDist))
        << "after three fixes: code " << RGServer::getDriveSimpleGuideCode() << " " << label("m_simpleGuide_DistLabel");
}

}  // namespace
}  // namespace screenserver
