// The route planner end to end from "我的位置": a receiver's trace of the sample city
// replays through the location provider into map matching, the planner takes the matched
// vehicle as its start, and the drive the reference server plans from there opens the
// route overview.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "MapScreenCase.h"
#include "ServerEnv.h"
#include "engine/geo/Geodesy.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UINavi.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"
#include "screens/map/RouteOverviewScreens.h"
#include "screens/widgets/UIToast.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataInfo.h"

namespace screenserver::fromposition {
namespace {

const char* const kDriveCode = "10040001";
const char* const kTrace = "city";
// Seconds of the trace replayed before the user plans: the car has left its parking spot.
constexpr int kTraceSeconds = 40;
// The destination from where the car is: about 1.7 km north and 1.7 km east.
constexpr int32_t kNorth = 153600;
constexpr int32_t kEast = 200000;

class PlainCell : public Cell {};

uint32_t metres(const GeoLocation& a, const GeoLocation& b) {
    uint32_t d = 0;
    CalcDistanceMeters(&d, a, b);
    return d;
}

std::string samplecity() {
    const char* dir = std::getenv("PELLOX_SAMPLECITY");
    return dir ? dir : "";
}

// Where the trace's car truly is at the fix time, from the trace's truth.
std::optional<GeoLocation> truthAt(double time) {
    std::ifstream in(samplecity() + "/traces/" + kTrace + ".truth.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json row = nlohmann::json::parse(line, nullptr, false);
        if (!row.is_discarded() && row.value("t", 0.0) == time)
            return GeoLocation(row.value("lon", 0), row.value("lat", 0));
    }
    return std::nullopt;
}

class PlannerFromMyPositionTest : public pellox::test::MapScreenCase {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server().clear());
        // A simulated drive an earlier case left running would keep the receiver's fixes
        // from going out of matching: end it as its screen's stop button does.
        SimulatorGuide::Instance().setSimulatorEvent(SimulatorGuide::kStopped);
        RGServer::changeDSState(1);
        RGServer::stopGuide();
        ASSERT_TRUE(GuideControl::Instance().waitIdle());
        UILib_RM::Instance().UILib_MM_SetUFORunningMode(3);
        UILib_RM::Instance().UILib_MM_Pause(true);
        UIToast::Instance();  // the failure texts' older listener
        registerRouteOverviewScreens();
        for (const char* name : {"Cell_D_FUGuide", "Cell_D_FUDS"})
            if (!CellFactory::Instance().hasCell(name)) CellFactory::Instance().registerCell<PlainCell>(name);
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        MapScreenCase::SetUp();
    }
    void TearDown() override {
        provider_.StopGPS();
        pellox::location::LocationManager::setSource(nullptr);
        EXPECT_TRUE(h->waitUntil([] { return !RGCalcRouteControl::Instance().isCalculating(); }, 30000));
        EXPECT_TRUE(GuideControl::Instance().waitIdle());
        RoadMatchingService::setHandClock(false);
        MapScreenCase::TearDown();
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        RGServer::clearDriveAllRouteInfo();
    }

    // The trace replays on the interface clock for the given seconds; every fix the
    // provider hands on is waited for until matching has taken it. The last fix handed on.
    std::optional<pellox::location::Location> replayTrace(int seconds) {
        std::string error;
        auto source = pellox::location::ReplaySource::open(samplecity() + "/traces/" + kTrace + ".nmea", &error);
        EXPECT_NE(source, nullptr) << error;
        if (!source) return std::nullopt;
        pellox::location::LocationManager::setSource(std::move(source));
        // The estimate keeps to the fixes' clock: on a loaded machine the real clock would
        // carry the car on past the last fix before it is read.
        RoadMatchingService::setHandClock(true);
        provider_.Init();
        provider_.StartGPS();
        double handed = 0;
        for (int s = 0; s < seconds; ++s) {
            const uint64_t before = RoadMatchingService::stepsDone();
            h->advance(1000);
            const auto& last = provider_.getLastGpsInfo();
            if (!last || last->timestamp == handed) continue;
            handed = last->timestamp;
            EXPECT_TRUE(h->waitUntil([&] { return RoadMatchingService::stepsDone() > before; }, 10000));
            EXPECT_TRUE(h->waitUntil([] { return RoadMatchingService::idle(); }, 10000));
            // The second to the next fix, on the same clock.
            for (long left = 1000; RoadMatchingService::advanceClock(&left);) {
            }
        }
        provider_.StopGPS();
        return provider_.getLastGpsInfo();
    }
    std::string top() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

    LocationProvider provider_;
};

TEST_F(PlannerFromMyPositionTest, TheMatchedCarIsTheStartOfTheDrivePlannedAndShown) {
    const auto lastFix = replayTrace(kTraceSeconds);
    ASSERT_TRUE(lastFix.has_value()) << "the provider handed fixes on";
    const GeoLocation vehicle = UILib_RM::Instance().UILib_MM_GetUFOAbsPosition();
    ASSERT_NE(vehicle, GeoLocation()) << "matching placed the car";
    const auto truth = truthAt(lastFix->timestamp);
    ASSERT_TRUE(truth.has_value()) << "no truth for the fix at " << lastFix->timestamp;
    EXPECT_LE(metres(vehicle, *truth), 50u) << "the car is where the trace drove it";

    // No start chosen: the planner starts from "我的位置", the matched car.
    UICalcMethod::Instance().setDestination_strName(GeoLocation(truth->longitude + kEast, truth->latitude + kNorth),
                                                    "西单");
    auto bottom = CellBase::create<Cell_MapBase>();
    navi_ = std::make_shared<UINavi>(bottom);
    h->start(navi_);
    auto planner = CellBase::create<Cell_Src_Route_Calc_Edit>();
    bottom->pushToViewController_animated(planner, false);
    h->advance(pellox::ui::kNavigationTransitionMs + 300);
    const UserDataInfo* start = UICalcMethod::Instance().getStartPointInfo();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->strName(), "我的位置");
    // The estimate may still carry the car a few metres on after the last fix.
    EXPECT_LE(metres(start->stLocation(), *truth), 50u);

    ASSERT_TRUE(h->tap(*h->findByName("calcDriveBtn")));
    h->settle();
    EXPECT_EQ(RGServer::getGuideRouteModle(), UICalcMethod::kModelDrive) << "the route service knows a drive is on show";
    ASSERT_TRUE(h->waitUntil([&] { return top() == "Cell_Map_AllRouteView"; }, 30000)) << "the overview";
    h->advance(pellox::ui::kNavigationTransitionMs + 300);

    const auto texts = received(kDriveCode);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_FALSE(field(texts[0], "start_x").empty()) << texts[0];
    ASSERT_FALSE(field(texts[0], "start_y").empty()) << texts[0];
    const GeoLocation sent(std::stoi(field(texts[0], "start_x")), std::stoi(field(texts[0], "start_y")));
    EXPECT_LE(metres(sent, *truth), 50u) << "the request starts at the matched car";
    auto* overview = dynamic_cast<Cell_Map_AllRouteView*>(navi_->viewControllers().back().get());
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(RGServer::IsDriveRouteCalcSuccess());
    EXPECT_EQ(overview->m_startName()->textValue(), RGServer::getDriveRouteCalcInfo().StartPtName);
    EXPECT_EQ(overview->m_endName()->textValue(), RGServer::getDriveRouteCalcInfo().DestPtName);
    EXPECT_EQ(UserDataHistoryDestManger::Instance().getUserDataCnt(), 1) << "the destination is kept in the history";
}

}  // namespace
}  // namespace screenserver::fromposition
