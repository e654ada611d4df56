// Guidance map items on the overlay manager: the route's camera icons by distance and the
// camera warnings' icons, redrawn when one goes; the bubble at the next manoeuvre's voice
// point; the guide line; the thumbnail of the route ahead. Hand-made routes, no server.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "MapItemsSupport.h"
#include "OverlayTestEnv.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/events/SendEvent.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGServer.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/BMKRGOverlay.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/RunLoop.h"

namespace {

using overlaytest::kLat;
using overlaytest::kLon;
using pellox::foundation::settleMainQueue;

using guidetest::VoicePoint;
using Icon = guidetest::WindowIcon;

Icon icon(uint32_t toStart, int32_t showBelow, int32_t removeBelow, int32_t dx) {
    Icon item;
    item.ulToStartDist = toStart;
    item.warnIconPosInfo.iGuideDist = showBelow;
    item.warnIconPosInfo.iCancelDist = removeBelow;
    item.warnIconPosInfo.stPos = GeoLocation(kLon + dx, kLat);
    return item;
}

class CamerasChanged : public RGProtocol {
  public:
    int eyeeChanged() override {
        ++count;
        return 0;
    }
    int count = 0;
};

class GuideMapItemsTest : public overlaytest::OverlaySuite {
  protected:
    void SetUp() override {
        OverlaySuite::SetUp();
        items.resetGuideItems();
        items.setLastSpeedLimitPosReader(nullptr);
        items.setIsDrawGuideLine(false);
        drive().setIsStartGuide(true);
        // The screens' bridge: UI events handled on the main thread.
        SendEvent::setEventBridge([this](uint16_t id) {
            fired.push_back(id);
            pellox::foundation::performOnMainThread([this, id] { items.dealUIEvent(id); });
        });
        RGDelegate::Instance().setRGDelegate(&cameras);
    }
    void TearDown() override {
        settleMainQueue();
        RGDelegate::Instance().deallocRGDelegate(&cameras);
        SendEvent::setEventBridge(nullptr);
        drive().setIsStartGuide(false);
        drive().ClearAllRouteInfo();
        items.resetGuideItems();
        OverlaySuite::TearDown();
    }
    static DriveRouteControl& drive() { return DriveRouteControl::Instance(); }

    // One guidance step of the icons with the vehicle `at` metres from the route start.
    void step(uint32_t at) {
        EXPECT_EQ(items.MakeWarnIconTiming(icons, true, at), 1);
        settleMainQueue();
    }
    // The cameras on the map.
    std::vector<GeoLocation> drawnCameras() const {
        std::vector<GeoLocation> out;
        if (const OverlayList* group = BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayGuideEeye))
            for (const auto& o : *group) out.push_back(o->coor());
        return out;
    }
    GeoLocation cameraAt(int32_t dx) const { return GeoLocation(kLon + dx, kLat); }

    GuideMapItems& items = GuideMapItems::Instance();
    std::vector<Icon> icons;
    std::vector<uint16_t> fired;
    CamerasChanged cameras;
};

TEST_F(GuideMapItemsTest, IconsShowBelowTheShowDistanceAndGoBelowTheCancelDistanceLeavingTheOther) {
    icons = {icon(500, 300, 50, 0), icon(600, 300, 50, 400)};
    step(100);
    EXPECT_TRUE(drawnCameras().empty());
    step(250);
    EXPECT_EQ(drawnCameras(), std::vector<GeoLocation>{cameraAt(0)});
    EXPECT_EQ(icons[0].iStatus, GuideMapItems::kIconShown);
    step(350);
    EXPECT_EQ(drawnCameras(), (std::vector<GeoLocation>{cameraAt(0), cameraAt(400)}));
    EXPECT_EQ(fired, std::vector<uint16_t>{});

    // The first goes: every camera off, the survivor drawn again and the screens told.
    step(460);
    EXPECT_EQ(icons[0].iStatus, GuideMapItems::kIconDone);
    EXPECT_EQ(fired, std::vector<uint16_t>{kUIEventCameraIconOff});
    EXPECT_EQ(drawnCameras(), std::vector<GeoLocation>{cameraAt(400)});
    EXPECT_EQ(items.getDrawGuideEEyeData(), std::vector<GeoLocation>{cameraAt(400)});
    EXPECT_EQ(cameras.count, 1);

    // The last goes: nothing left to redraw, no event.
    step(560);
    EXPECT_TRUE(drawnCameras().empty());
    EXPECT_TRUE(items.getDrawGuideEEyeData().empty());
    EXPECT_EQ(cameras.count, 1);
    step(700);
    EXPECT_EQ(fired.size(), 2u);
}

// A reset of guidance (stop, arrival, the demo drive's next lap) takes the cameras off
// the map with their lists, from the guidance thread too: none is left behind to pile up.
TEST_F(GuideMapItemsTest, AResetTakesTheCamerasOffTheMap) {
    for (const bool fromAnotherThread : {false, true}) {
        SCOPED_TRACE(fromAnotherThread);
        icons = {icon(500, 300, 50, 0), icon(600, 300, 50, 400)};
        step(350);
        ASSERT_EQ(drawnCameras().size(), 2u);
        if (fromAnotherThread) {
            std::thread guidance([this] { items.resetGuideItems(); });
            guidance.join();
            settleMainQueue();
        } else {
            items.resetGuideItems();
        }
        EXPECT_TRUE(drawnCameras().empty());
        EXPECT_TRUE(items.getDrawGuideEEyeData().empty());
    }
}

TEST_F(GuideMapItemsTest, IconEdgesOfDistance) {
    const struct {
        const char* what;
        Icon item;
        std::vector<uint32_t> steps;
        std::vector<int> statuses;  // after each step
    } cases[] = {
        {"its guide point already behind the vehicle", icon(100, 300, 50, 0), {150, 200}, {0, 0}},
        {"exactly at its guide point", icon(100, 300, 50, 0), {100}, {0}},
        {"exactly at the show distance", icon(400, 300, 50, 0), {100, 101}, {0, 1}},
        {"a cancel distance not below the show distance: one step only", icon(500, 100, 150, 0), {420, 430}, {1, 2}},
    };
    for (const auto& c : cases) {
        icons = {c.item};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            step(c.steps[i]);
            EXPECT_EQ(icons[0].iStatus, c.statuses[i]) << c.what << " at " << c.steps[i];
        }
        EXPECT_TRUE(drawnCameras().empty() == (icons[0].iStatus != GuideMapItems::kIconShown)) << c.what;
        items.resetGuideItems();
        BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayGuideEeye);
    }
    icons.clear();
    EXPECT_EQ(items.MakeWarnIconTiming(icons, true, 0), 0);
    icons = {icon(500, 300, 50, 0)};
    EXPECT_EQ(items.MakeWarnIconTiming(icons, false, 300), 0);
    EXPECT_EQ(icons[0].iStatus, 0);
}

TEST_F(GuideMapItemsTest, CameraWarningsIconsAreRedrawnBeforeTheRoutesAndOnlyWhileGuided) {
    std::optional<GeoLocation> lastLimit;
    items.setLastSpeedLimitPosReader([&] { return lastLimit; });
    items.dealUIEvent(kUIEventCameraIconOn);  // an empty speed-limit list: nothing
    EXPECT_TRUE(drawnCameras().empty());
    lastLimit = cameraAt(-300);
    items.dealUIEvent(kUIEventCameraIconOn);
    items.makeGuideEEyeOverLayData(cameraAt(200));
    EXPECT_EQ(items.getDrawEEyeData(), std::vector<GeoLocation>{cameraAt(-300)});

    items.dealUIEvent(kUIEventCameraIconOff);
    settleMainQueue();
    EXPECT_EQ(drawnCameras(), (std::vector<GeoLocation>{cameraAt(-300), cameraAt(200)}));
    EXPECT_EQ(cameras.count, 1);

    // The camera service's warning ends: its oldest icon is forgotten.
    items.removeFirstDrawEEyeData();
    items.dealUIEvent(kUIEventCameraIconOff);
    EXPECT_EQ(drawnCameras(), std::vector<GeoLocation>{cameraAt(200)});

    // Not guided: removed, and nothing redrawn.
    drive().setIsStartGuide(false);
    items.dealUIEvent(kUIEventCameraIconOff);
    settleMainQueue();
    EXPECT_TRUE(drawnCameras().empty());
    EXPECT_EQ(cameras.count, 2);
}

// --- the bubble at the next manoeuvre ---

// Voice points 1000 units apart east of the centre.
std::shared_ptr<DriveDataRoute> voiceRoute(std::vector<VoicePoint> points) {
    for (size_t i = 0; i < points.size(); ++i) points[i].at = GeoLocation(kLon + 1000 * static_cast<int32_t>(i + 1), kLat);
    return guidetest::voiceRoute(GeoLocation(kLon, kLat), points);
}

TEST_F(GuideMapItemsTest, TheBubbleStandsAtTheNextVoicePointWithAManoeuvreAndItsIcon) {
    // Turn left (44), a point without a prompt, turn right (43), the destination.
    const std::vector<VoicePoint> points = {{1, 44, {}}, {0, 0, {}}, {1, 43, {}}, {1, 0, {}}};
    const struct {
        uint32_t at;
        int expectedPoint;  // -1: no bubble
    } cases[] = {
        {0, 0},     // the first point has its prompt
        {150, 2},   // the second has none: the next with one
        {250, 2},
        {350, -1},  // the destination's voice point
    };
    ASSERT_TRUE(drive().setDriveRouteData_routeData(1, voiceRoute(points)));
    ASSERT_TRUE(drive().SelectDriveRoute(1));
    for (const auto& c : cases) {
        drive().UpdateCurGuidePosInfo(c.at);
        items.dealUIEvent(kUIEventGuidePointBubbleOn);
        const OverlayList* group = BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayNextGuidePoint);
        if (c.expectedPoint < 0) {
            EXPECT_TRUE(!group || group->empty()) << c.at;
            continue;
        }
        ASSERT_TRUE(group && group->size() == 1) << c.at;
        const auto* bubble = dynamic_cast<const BMKRGOverlay*>(group->front().get());
        ASSERT_NE(bubble, nullptr);
        const routeGuideInfo& point = *drive().getRouteData()->m_RouteGuideInfoList.at(c.expectedPoint);
        EXPECT_EQ(bubble->coor(), point.stPos) << c.at;
        EXPECT_EQ(bubble->ulIconKind(), GuideMapItems::kGuidePointIconKind);
        EXPECT_EQ(bubble->iInsideIconCode(), RGGraphicDataControl::makeGuiedIconCodeIndex(point.usGuideCode));
        EXPECT_EQ(bubble->iType(), kRGTypeDriveGuide);
        EXPECT_EQ(bubble->bCanSelect(), 0);
        ASSERT_NE(BMKOverlayMng::Instance().getBubbleGraphicData(kOverlayNextGuidePoint), nullptr);
    }
    // A guidance reset takes it off.
    drive().ClearAllRouteInfo();
    ASSERT_TRUE(drive().setDriveRouteData_routeData(1, voiceRoute(points)));
    ASSERT_TRUE(drive().SelectDriveRoute(1));
    drive().UpdateCurGuidePosInfo(0);
    items.dealUIEvent(kUIEventGuidePointBubbleOn);
    items.dealUIEvent(kUIEventGuidePointBubbleOff);
    const OverlayList* group = BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayNextGuidePoint);
    EXPECT_TRUE(!group || group->empty());
}

TEST_F(GuideMapItemsTest, NoBubbleWhenTheFirstVoicePointHasNoManoeuvreOrThereIsNoRoute) {
    items.dealUIEvent(kUIEventGuidePointBubbleOn);
    EXPECT_EQ(BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayNextGuidePoint), nullptr);
    ASSERT_TRUE(drive().setDriveRouteData_routeData(1, voiceRoute({{0, 0, {}}, {1, 44, {}}, {1, 0, {}}})));
    ASSERT_TRUE(drive().SelectDriveRoute(1));
    drive().UpdateCurGuidePosInfo(0);
    items.dealUIEvent(kUIEventGuidePointBubbleOn);
    const OverlayList* group = BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayNextGuidePoint);
    EXPECT_TRUE(!group || group->empty());
}

// --- the guide line ---

TEST_F(GuideMapItemsTest, TheGuideLineJoinsTheCursorAndTheDestinationWhileItsFlagIsOn) {
    const GeoLocation destination(kLon + 5000, kLat + 3000);
    RGServer::setRouteDestLocation(destination);
    UserLocation::Instance().onLocationChanged(overlaytest::matchedAt(kLon, kLat, 90));
    UserLocation::Instance().updateUFO();
    auto line = [] {
        const SingleLineList* lines = BMKOverlayMng::Instance().getSigleLineGraphicData(GuideMapItems::kGuideLineCategory);
        std::vector<GeoLocation> out;
        if (lines && !lines->empty())
            for (int32_t i = 0; i < lines->front()->iPositionCnt(); ++i) out.push_back(lines->front()->pointAt(i));
        return out;
    };

    items.drawDriveRouteGuideLine();
    settleMainQueue();
    EXPECT_TRUE(line().empty()) << "the flag is off";

    items.setIsDrawGuideLine(true);
    items.drawDriveRouteGuideLine();
    settleMainQueue();
    EXPECT_EQ(line(), (std::vector<GeoLocation>{GeoLocation(kLon, kLat), destination}));
    items.drawDriveRouteGuideLine();  // drawn again: still one line
    settleMainQueue();
    EXPECT_EQ(BMKOverlayMng::Instance().getSigleLineGraphicData(GuideMapItems::kGuideLineCategory)->size(), 1u);

    // Cleared between the request and the main thread's drawing: the old line goes, none comes.
    items.drawDriveRouteGuideLine();
    items.setIsDrawGuideLine(false);
    settleMainQueue();
    EXPECT_TRUE(line().empty());

    // Without a destination: none.
    items.setIsDrawGuideLine(true);
    RGServer::setRouteDestLocation(GeoLocation(kLon, 0));
    items.makeDriveRouteGuideLine();
    EXPECT_TRUE(line().empty());
    RGServer::setRouteDestLocation(GeoLocation());
}

// --- the thumbnail of the route ahead ---

TEST_F(GuideMapItemsTest, TheThumbnailShowsTheWholeRouteWithTheVehicleAtFirstThenOnlyTheRest) {
    auto route = voiceRoute({{1, 44, {}}, {1, 43, {}}, {1, 0, {}}});
    // A simplified shape from the centre 3000 units east and 2000 north.
    route->m_RouteSimpleNodeInfoList = {{NoteInfo{GeoLocation(kLon, kLat)}, NoteInfo{GeoLocation(kLon + 1000, kLat)},
                                         NoteInfo{GeoLocation(kLon + 2000, kLat + 2000)},
                                         NoteInfo{GeoLocation(kLon + 3000, kLat + 1000)}}};
    route->m_AllRouteInfo.stRouteRange = GeoRect{GeoLocation(kLon, kLat), GeoLocation(kLon + 3000, kLat + 2000)};
    ASSERT_TRUE(drive().setDriveRouteData_routeData(1, route));
    ASSERT_TRUE(drive().SelectDriveRoute(1));
    drive().makeAllRouteResultData();

    // At the start, with the vehicle a little west of the route.
    items.thumbnailGuide({GeoLocation(kLon - 500, kLat), 0, 0, 0});
    auto record = items.getUfoToEndAllRouteInfo();
    ASSERT_TRUE(record);
    const GeoRect whole = drive().getAllRouteResultInfo().rect;
    for (const GeoLocation& p : {whole.LocationA, whole.LocationB, GeoLocation(kLon - 500, kLat)})
        EXPECT_TRUE(record->rect.isInRect(p));

    // Past two simplified nodes: the rest only.
    items.thumbnailGuide({GeoLocation(kLon + 1500, kLat + 1000), 2, 0, 0});
    record = items.getUfoToEndAllRouteInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->rect, (GeoRect{GeoLocation(kLon + 2000, kLat + 1000), GeoLocation(kLon + 3000, kLat + 2000)}));
    // An index past the list leaves the record as it is.
    items.thumbnailGuide({GeoLocation(), 9, 0, 0});
    EXPECT_EQ(items.getUfoToEndAllRouteInfo()->rect, record->rect);

    // Without a simplified shape: from the matched node of the matched link on.
    route->m_RouteSimpleNodeInfoList.clear();
    items.thumbnailGuide({GeoLocation(), 0, 1, 1});
    EXPECT_EQ(items.getUfoToEndAllRouteInfo()->rect,
              (GeoRect{GeoLocation(kLon + 2000, kLat), GeoLocation(kLon + 3000, kLat)}));

    items.resetGuideItems();
    EXPECT_FALSE(items.getUfoToEndAllRouteInfo());
}

}  // namespace
