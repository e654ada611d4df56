// Guidance map items drawn into real frames of the sample city: the route's camera icons
// coming and going by distance, the bubble at the next manoeuvre and the guide line to
// the destination. The frames go to the test output for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GuidanceSupport.h"
#include "MapItemsSupport.h"
#include "OverlayFrameFixture.h"
#include "OverlayTestEnv.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteGeometry.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/foundation/RunLoop.h"

namespace {

using controltest::Rgb;
using pellox::foundation::settleMainQueue;

// The bundle's camera icon is orange.
bool isCameraOrange(const Rgb& c) { return c.r > 190 && c.g > 80 && c.g < 170 && c.b < 90; }
// The cursor pictures' blue, told apart from the map and from the circle's grey-blue.
bool isCursorBlue(const Rgb& c) { return c.b > 180 && c.r < 110 && c.g < 170; }

class GuideMapItemsFrameTest : public overlaytest::OverlayFrameFixture {
  protected:
    void SetUp() override {
        OverlayFrameFixture::SetUp();
        items.resetGuideItems();
        DriveRouteControl::Instance().setIsStartGuide(true);
        SendEvent::setEventBridge([this](uint16_t id) {
            pellox::foundation::performOnMainThread([this, id] { items.dealUIEvent(id); });
        });
    }
    void TearDown() override {
        settleMainQueue();
        SendEvent::setEventBridge(nullptr);
        DriveRouteControl::Instance().setIsStartGuide(false);
        DriveRouteControl::Instance().ClearAllRouteInfo();
        items.resetGuideItems();
        items.setIsDrawGuideLine(false);
        RGServer::setRouteDestLocation(GeoLocation());
        OverlayFrameFixture::TearDown();
    }
    // Pixels of the box round (x, y), 40 view pixels wide and high, that pass the test.
    int countInBox(float x, float y, const std::function<bool(const Rgb&)>& test) {
        int n = 0;
        for (float dy = -10; dy <= 30; dy += 1)
            for (float dx = -20; dx <= 20; dx += 1) n += test(pixelAt(x + dx, y + dy)) ? 1 : 0;
        return n;
    }
    // Pixels of the box that differ from what it showed before.
    std::vector<Rgb> box(float x, float y) {
        std::vector<Rgb> out;
        for (float dy = -10; dy <= 30; dy += 1)
            for (float dx = -20; dx <= 20; dx += 1) out.push_back(pixelAt(x + dx, y + dy));
        return out;
    }
    static int changed(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i].near(b[i], 12) ? 0 : 1;
        return n;
    }
    void drawAfterEvents() {
        settleMainQueue();
        drawFrame();
    }
    // The map centred on the position with every block on screen loaded.
    void centreOn(const GeoLocation& at) {
        control_->setCenterCoordinate_MapScale_mapAzimuth_animated(at, control_->getIMapScale(), -1, false);
        ASSERT_TRUE(drawUntilLoaded());
    }

    GuideMapItems& items = GuideMapItems::Instance();
};

TEST_F(GuideMapItemsFrameTest, CameraIconsAppearAndTheSurvivorStaysWhenOneGoes) {
    start(200);
    std::vector<guidetest::WindowIcon> icons(2);
    icons[0].ulToStartDist = 500;
    icons[1].ulToStartDist = 600;
    const float xs[] = {-120, 120};
    for (size_t i = 0; i < 2; ++i) {
        icons[i].warnIconPosInfo.iGuideDist = 300;
        icons[i].warnIconPosInfo.iCancelDist = 50;
        icons[i].warnIconPosInfo.stPos = at(xs[i], 0);
    }
    drawFrame();
    ASSERT_EQ(countInBox(xs[0], 0, isCameraOrange), 0);
    ASSERT_EQ(countInBox(xs[1], 0, isCameraOrange), 0);

    items.MakeWarnIconTiming(icons, true, 350);
    drawAfterEvents();
    savePictureToOutput("guide-cameras-two.png");
    EXPECT_GT(countInBox(xs[0], 0, isCameraOrange), 30) << pixelAt(xs[0], 12);
    EXPECT_GT(countInBox(xs[1], 0, isCameraOrange), 30) << pixelAt(xs[1], 12);

    items.MakeWarnIconTiming(icons, true, 460);
    drawAfterEvents();
    savePictureToOutput("guide-cameras-one-left.png");
    EXPECT_EQ(countInBox(xs[0], 0, isCameraOrange), 0);
    EXPECT_GT(countInBox(xs[1], 0, isCameraOrange), 30);
}

TEST_F(GuideMapItemsFrameTest, TheBubbleAtTheNextManoeuvreAndTheGuideLineShow) {
    start(200);
    // Two voice points: a left turn (44) 150 pixels east, then the destination.
    auto route = guidetest::voiceRoute(at(0, 0), {{1, 44, at(150, 0)}, {1, 0, at(300, 0)}});
    DriveRouteControl& drive = DriveRouteControl::Instance();
    ASSERT_TRUE(drive.setDriveRouteData_routeData(1, route));
    ASSERT_TRUE(drive.SelectDriveRoute(1));
    drive.UpdateCurGuidePosInfo(0);

    drawFrame();
    const std::vector<Rgb> before = box(150, 0);
    const std::vector<Rgb> lineBefore = box(-100, -100);
    SendEvent::sendEventMassage_data(kUIEventGuidePointBubbleOn, nullptr);
    // The guide line from the cursor in the south-west to the destination in the north-east.
    UserLocation::Instance().onLocationChanged(overlaytest::matchedAt(at(-200, -200).longitude,
                                                                     at(-200, -200).latitude, 45));
    UserLocation::Instance().updateUFO();
    RGServer::setRouteDestLocation(at(200, 200));
    items.setIsDrawGuideLine(true);
    items.drawDriveRouteGuideLine();
    drawAfterEvents();
    savePictureToOutput("guide-bubble-and-line.png");
    EXPECT_GT(changed(before, box(150, 0)), 100) << "the bubble at the left turn";
    EXPECT_GT(changed(lineBefore, box(-100, -100)), 20) << "the guide line";

    // Past the turn, at the destination's voice point: the bubble goes.
    drive.UpdateCurGuidePosInfo(150);
    SendEvent::sendEventMassage_data(kUIEventGuidePointBubbleOn, nullptr);
    drawAfterEvents();
    EXPECT_LT(changed(before, box(150, 0)), 10);
}

// Guidance on a sample-city route, its map-item events handled on the main thread as the
// screens' bridge does: the bubble stands at the next manoeuvre, and the cameras of the
// route show as the car nears them.
TEST_F(GuideMapItemsFrameTest, ADrivesFramesShowTheBubbleAtTheNextManoeuvreAndTheCameraAhead) {
    start(500);
    const auto route = guidetest::MakeCurrentRoute("city_fastest");
    ASSERT_TRUE(route);
    const std::vector<GeoLocation> line = guidetest::RouteNodes(*route);
    GuideControl& guide = GuideControl::Instance();
    guide.ResetRouteGuideInfo(GuideControl::kResetStop);
    guidetest::HandClockGuidance drive;
    ASSERT_EQ(1, guide.StartRouteGuide());
    settleMainQueue();
    const OverlayList bubbles = manager.poiOverlayDatas()[kOverlayNextGuidePoint];
    ASSERT_EQ(1u, bubbles.size());
    centreOn(bubbles.front()->coor());
    const std::vector<Rgb> withBubble = box(0, 0);
    savePictureToOutput("guide-drive-bubble.png");
    items.removeGuideGraphData();
    drawFrame();
    EXPECT_GT(changed(withBubble, box(0, 0)), 100) << "the bubble at the next manoeuvre";

    // One fix every 10 m until a camera of the route is on the map.
    std::vector<GeoLocation> cameras;
    for (double s = 10; s < route->m_AllRouteInfo.ulTotalLen && cameras.empty(); s += 10) {
        int bearing = 0;
        const GeoLocation at = guidetest::PointAlong(line, s, &bearing);
        drive.advance(1000);
        ASSERT_TRUE(drive.feed(guidetest::MatchedFix(at, bearing)));
        cameras = items.getDrawGuideEEyeData();
    }
    ASSERT_FALSE(cameras.empty()) << "no camera of the route was shown";
    centreOn(cameras.front());
    savePictureToOutput("guide-drive-camera.png");
    EXPECT_GT(countInBox(0, 0, isCameraOrange), 30) << pixelAt(0, 12);
    guide.ResetRouteGuideInfo(GuideControl::kResetStop);
}

// The simulated drive moves the cursor, which shows without a located position, and the
// guide line follows it: it starts where the cursor is drawn, not where guidance began.
TEST_F(GuideMapItemsFrameTest, InASimulatedDriveTheCursorShowsAndTheGuideLineStartsAtIt) {
    start(100);
    UserLocation& cursor = UserLocation::Instance();
    cursor.locationState(false);
    UserLocation_Attach(*control_, cursor);
    const auto route = guidetest::MakeCurrentRoute("city_fastest");
    ASSERT_TRUE(route);
    const std::vector<GeoLocation> line = guidetest::RouteNodes(*route);
    RGServer::setRouteDestLocation(line.back());
    GuideControl& guide = GuideControl::Instance();
    guide.ResetRouteGuideInfo(GuideControl::kResetStop);
    {
        guidetest::HandClockGuidance drive;
        // The simulated positions reach the cursor too, as map matching hands them on.
        SimulatorGuide::Instance().setPositionSink([&cursor](const LocationOut& position) {
            LocationOut simulated = position;
            simulated.provider = PositionProvider::kSimulated;
            cursor.onLocationChanged(simulated);
            GuideControl::Instance().onLocationChanged(simulated);
        });
        ASSERT_EQ(1, guide.StartRouteGuide());
        SimulatorGuide::Instance().setSimulatorSpeed(60);
        guide.ChangeDS(false);
        // 200 m at 60 km/h, 100 ms a step.
        for (int i = 0; i < 120; ++i) ASSERT_TRUE(drive.step());
        ASSERT_GT(RouteMetres(line.front(), cursor.stUserGeoLocation()), 100u) << "the car moved on";
        settleMainQueue();
        centreOn(cursor.stUserGeoLocation());
        savePictureToOutput("guide-simulated-cursor-and-line.png");

        const GeoPoint car = control_->convertPointFromCoordinate(cursor.drawGeoLocation());
        EXPECT_EQ(cursor.drawGeoLocation(), cursor.stUserGeoLocation());
        EXPECT_TRUE(isCursorBlue(pixelAt(car.fX, car.fY))) << pixelAt(car.fX, car.fY);
        const SingleLineList* lines = manager.getSigleLineGraphicData(GuideMapItems::kGuideLineCategory);
        ASSERT_TRUE(lines && lines->size() == 1u);
        EXPECT_EQ(lines->front()->pointAt(0), cursor.drawGeoLocation()) << "the line starts at the car";
        EXPECT_EQ(lines->front()->pointAt(1), line.back());

        // Drawn: just beyond the cursor's picture toward the destination, the line shows.
        const GeoPoint dest = control_->convertPointFromCoordinate(line.back());
        const double dx = dest.fX - car.fX, dy = dest.fY - car.fY, d = std::hypot(dx, dy);
        ASSERT_GT(d, 80.0);
        std::vector<Rgb> withLine, without;
        for (double t : {40.0, 50.0, 60.0}) withLine.push_back(pixelAt(car.fX + dx * t / d, car.fY + dy * t / d));
        items.setIsDrawGuideLine(false);
        items.deleDirveRouteGuideLine();
        drawFrame();
        for (double t : {40.0, 50.0, 60.0}) without.push_back(pixelAt(car.fX + dx * t / d, car.fY + dy * t / d));
        EXPECT_GE(changed(withLine, without), 2) << withLine[0] << " " << without[0];
    }
    UserLocation_Detach(*control_, cursor);
}

}  // namespace
