// Walk and bus routes on the map: the route source part that hands the controls' routes
// to the route drawing, and the route drawing's walk and bus switches drawing them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "OverlayTestEnv.h"
#include "WalkBusCases.h"
#include "engine/net/ChunkStruct.h"
#include "guide/walkbus/BusRouteControl.h"
#include "guide/walkbus/WalkBusRouteSource.h"
#include "guide/walkbus/WalkRouteControl.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/RunLoop.h"

namespace guidetest {
namespace walk_bus_drawing_test {

// Answers with the bytes of a sample city case.
RouteRequester replying(const std::string& name) {
    const std::vector<uint8_t> bytes = LoadWalkBusCase(name).bytes;
    return [bytes](const char*, ChunkStruct* chunk, int) {
        ChunkStruct_Append(bytes.data(), 1, bytes.size(), chunk);
        ChunkStruct_EnsureBlock(chunk);
        return 0;
    };
}

RouteCalcInfo request(int model) {
    RouteCalcInfo info;
    info.iModel = model;
    info.stStartPoint = GeoLocation(1071942000, 367654000);
    info.stDestPoint = GeoLocation(1072058000, 367769000);
    return info;
}

// With the drive part that drawing asks of a whole source.
class Source : public WalkBusRouteSource {
  public:
    using WalkBusRouteSource::WalkBusRouteSource;
    std::vector<int32_t> getDriveScreenDrawRouteType() const override { return {}; }
    void setDriveScreenDrawRouteType(int32_t) override {}
    void clearDriveScreenDrawRouteType() override {}
    bool getDriveIsSimpleRoute() const override { return false; }
    void setDriveIsSimpleRoute(bool) override {}
};

// Registered with the route drawing for its life; walk and bus drawing off after it.
class Registered {
  public:
    explicit Registered(RGRouteSource* source) { RGGraphicDataControl::Instance().setRouteSource(source); }
    ~Registered() {
        for (int32_t kind : {kOverlayWalkRoute, kOverlayBusRoute})
            RGGraphicDataControl::Instance().setRouteDispState_state(kind, false);
        RGGraphicDataControl::Instance().setRouteSource(nullptr);
    }
};

// With the icons and the map font loaded and the overlays emptied around each case, as in
// the overlay suites: bubbles made without them left text state that spoiled the bubbles
// of frame tests run later in the same process.
class WalkBusDrawingTest : public overlaytest::OverlaySuite {
  protected:
    void SetUp() override {
        OverlaySuite::SetUp();
        walk_.calcWalkRoute(request(kRouteModelWalk));
        bus_.calcBusRoute(request(kRouteModelBus));
        pellox::foundation::settleMainQueue();
        ASSERT_TRUE(walk_.getWalkRouteData());
        ASSERT_GE(bus_.getBusRouteCount(), 2);
    }

    WalkRouteControl walk_{replying("walk_city")};
    BusRouteControl bus_{replying("bus_city")};
};

TEST_F(WalkBusDrawingTest, TheSourceHandsOverTheControlsRoutes) {
    const Source source(walk_, bus_);
    const auto walk = walk_.getWalkRouteData();
    const std::vector<RGRouteStep> walkSteps = source.getWalkRouteDetailInfoList();
    ASSERT_EQ(walkSteps.size(), walk->walkRouteDetailList.size());
    EXPECT_EQ(walkSteps.back().strDetail, walk->walkRouteDetailList.back().strDetail);
    EXPECT_EQ(walkSteps.back().routePos, walk->walkRouteDetailList.back().routePos);
    EXPECT_EQ(source.getWalkRouteNoteDatas(0).size(), walk->walkRouteNoteList.size());
    EXPECT_TRUE(source.getWalkRouteNoteDatas(1).empty());

    bus_.setCurSelectRouteIndex(1);
    bus_.setCurSelectStopIndex(2);
    EXPECT_EQ(source.getCurBusRouteSelectIndex(), 1);
    EXPECT_EQ(source.getCurBusStopSelectIndex(), 2);
    const auto second = bus_.getBusRouteData(1);
    const std::vector<RGRouteStep> busSteps = source.getBusRouteDetailInfoList(1);
    ASSERT_EQ(busSteps.size(), second->routeAllDetailInfos.size());
    EXPECT_EQ(busSteps.back().iRouteType, 'E');
    const auto stops = source.getBusRouteStopDatas(1);
    ASSERT_EQ(stops.size(), second->busStopInfos.size());
    for (const auto& [firstStep, list] : second->busStopInfos) {
        ASSERT_EQ(stops.at(firstStep).size(), list.size());
        EXPECT_EQ(stops.at(firstStep).front().strStopName, list.front().strStopName);
    }
    const auto shapes = source.getBusRouteNoteDatas(1);
    EXPECT_EQ(shapes.at(kLineStyleBusRide).size(), second->busRouteNoteList.at(kBusNotesOfRides).size());
    EXPECT_EQ(shapes.at(kLineStyleWalk).size(), second->busRouteNoteList.at(kBusNotesOfWalks).size());
    EXPECT_TRUE(source.getBusRouteNoteDatas(9).empty());
    EXPECT_TRUE(source.getBusRouteStopDatas(-1).empty());
}

TEST_F(WalkBusDrawingTest, WalkAndBusRoutesShowOnTheMap) {
    Source source(walk_, bus_);
    const Registered registered(&source);
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    RGGraphicDataControl& drawing = RGGraphicDataControl::Instance();

    drawing.setRouteDispState_state(kOverlayWalkRoute, true);
    const LineOverlayList* walkLines = manager.getLineGraphicData(kOverlayWalkRoute);
    ASSERT_NE(walkLines, nullptr);
    ASSERT_EQ(walkLines->size(), 1u);
    EXPECT_EQ(walkLines->front()->iOverlayLineType(), kLineStyleWalk);
    EXPECT_EQ(walkLines->front()->lineNoteList().size(), walk_.getWalkRouteData()->walkRouteNoteList.size());
    ASSERT_NE(manager.getBubbleOverlayData(kOverlayWalkRoute), nullptr);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayWalkRoute)->size(),
              static_cast<size_t>(walk_.getWalkDetailCnt()));

    // The selected alternative: a line per ride and per joined walk, a bubble per step and stop.
    bus_.setCurSelectRouteIndex(1);
    drawing.setRouteDispState_state(kOverlayBusRoute, true);
    const auto bus = bus_.getBusRouteData(1);
    size_t lines = 0;
    for (const auto& [style, shapes] : bus->busRouteNoteList) lines += shapes.size();
    size_t stops = 0;
    for (const auto& [firstStep, list] : bus->busStopInfos) stops += list.size();
    ASSERT_NE(manager.getLineGraphicData(kOverlayBusRoute), nullptr);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayBusRoute)->size(), lines);
    ASSERT_NE(manager.getBubbleOverlayData(kOverlayBusRoute), nullptr);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayBusRoute)->size(),
              bus->routeAllDetailInfos.size() + stops);

    drawing.setRouteDispState_state(kOverlayWalkRoute, false);
    EXPECT_EQ(manager.getLineGraphicData(kOverlayWalkRoute), nullptr);
}

}  // namespace walk_bus_drawing_test
}  // namespace guidetest
