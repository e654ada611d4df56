// The vehicle cursor in real frames of the sample city: its picture turned by the
// bearing on a north-up map and pointing up on a heading-up map that turns instead, the
// accuracy circle round it, by day and by night; the map following a new position in
// the same frame; nothing of it without a location; its bubble overlay taking taps only
// while located. The frames are written to the test output for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "OverlayFrameFixture.h"
#include "OverlayTestEnv.h"
#include "map/style/DrawParaInterface.h"
#include "matching/log/MmLog.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/cursor/UserLocationHooks.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

using controltest::Rgb;
using namespace overlaytest;

// A point at a distance from the cursor's place, in the direction of a bearing (degrees
// clockwise from up on the screen).
GeoPoint along(const GeoPoint& from, double bearing, double distance) {
    const double a = bearing * std::numbers::pi / 180.0;
    return GeoPoint{static_cast<float>(from.fX + distance * std::sin(a)),
                    static_cast<float>(from.fY + distance * std::cos(a))};
}

// Probes of the large pictures (a screen of scale 2), in view pixels from the position
// along the direction the picture points: the disc's pointer and the arrow's body ahead,
// nothing of either this far behind.
constexpr double kPointerAhead = 22;
constexpr double kArrowAhead = 12;
constexpr double kNothingBehind = 25;

class CursorFrameTest : public OverlayFrameFixture {
  protected:
    void TearDown() override {
        if (control_) UserLocation_Detach(*control_, cursor_);
        OverlayFrameFixture::TearDown();
    }

    // The city centre at scale 200, every block drawn, with overlays and the cursor.
    void start() {
        OverlayFrameFixture::start(200);
        UserLocation_Attach(*control_, cursor_);
    }
    // The cursor's place on screen.
    GeoPoint cursorPoint() { return control_->convertPointFromCoordinate(cursor_.drawGeoLocation()); }
    void setDrawMode(int mode) {
        DrawParaInterface::setMapViewDrawMode(mode);
        control_->clearMemoryCache();
        ASSERT_TRUE(drawUntilLoaded());
    }

    UserLocation cursor_;
};

TEST_F(CursorFrameTest, TheNorthUpCursorTurnsWithTheBearingInsideItsAccuracyCircle) {
    start();
    const GeoLocation centre(kLon, kLat);
    cursor_.locationState(true);
    cursor_.SetDAccuracy(150);  // at scale 200 a circle of 70 pixels
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "day" : "night");
        setDrawMode(mode);
        for (int bearing : {0, 90, 225}) {
            SCOPED_TRACE(bearing);
            cursor_.onLocationChanged(matchedAt(centre.longitude, centre.latitude, static_cast<int16_t>(bearing), true));
            drawFrame();
            const GeoPoint at = cursorPoint();
            EXPECT_NEAR(at.fX, 0, 0.5);
            EXPECT_NEAR(at.fY, 0, 0.5);
            EXPECT_TRUE(isCursorBlue(pixelAt(at))) << pixelAt(at);
            EXPECT_TRUE(isCursorBlue(pixelAt(along(at, bearing, kPointerAhead))))
                << pixelAt(along(at, bearing, kPointerAhead));
            for (double away : {90.0, 180.0, 270.0}) {
                const Rgb c = pixelAt(along(at, bearing + away, kPointerAhead));
                EXPECT_FALSE(isCursorBlue(c)) << away << " " << c;
            }
            if (bearing == 90) savePictureToOutput(std::string("cursor-north-up-90-") + (mode ? "night" : "day") + ".png");
        }

        // The circle tints the map inside its radius only.
        const GeoPoint inside = along(cursorPoint(), 135, 50), outside = along(cursorPoint(), 135, 90);
        const Rgb tintedInside = pixelAt(inside), withCircleOutside = pixelAt(outside);
        cursor_.setIsDrawUFOAccuracyCircle(false);
        drawFrame();
        const Rgb plainInside = pixelAt(inside), plainOutside = pixelAt(outside);
        EXPECT_FALSE(tintedInside.near(plainInside, 8)) << tintedInside << " " << plainInside;
        EXPECT_TRUE(withCircleOutside.near(plainOutside, 2)) << withCircleOutside << " " << plainOutside;
        // Toward the circle's grey-blue.
        const Rgb fill{184, 199, 220};
        const auto gap = [&](const Rgb& c) { return std::abs(c.r - fill.r) + std::abs(c.g - fill.g) + std::abs(c.b - fill.b); };
        EXPECT_LT(gap(tintedInside), gap(plainInside));
        cursor_.setIsDrawUFOAccuracyCircle(true);
    }
}

// accuracy × 93.3 / scale pixels: the circle's edge lies there in every direction.
TEST_F(CursorFrameTest, TheAccuracyCircleRadiusInPixelsMatchesTheAccuracyAtTheFrameScale) {
    start();
    cursor_.locationState(true);
    cursor_.onLocationChanged(matchedAt(kLon, kLat, 0, true));
    const Rgb fill{184, 199, 220};
    const auto gap = [&](const Rgb& c) { return std::abs(c.r - fill.r) + std::abs(c.g - fill.g) + std::abs(c.b - fill.b); };
    for (double accuracy : {150.0, 300.0}) {
        SCOPED_TRACE(accuracy);
        cursor_.SetDAccuracy(accuracy);
        const double radius = accuracy * 93.3 / 200;
        for (int bearing : {45, 135, 225, 315}) {
            SCOPED_TRACE(bearing);
            cursor_.setIsDrawUFOAccuracyCircle(true);
            drawFrame();
            const GeoPoint inside = along(cursorPoint(), bearing, radius - 6);
            const GeoPoint outside = along(cursorPoint(), bearing, radius + 6);
            const Rgb circleInside = pixelAt(inside), circleOutside = pixelAt(outside);
            cursor_.setIsDrawUFOAccuracyCircle(false);
            drawFrame();
            const Rgb plainInside = pixelAt(inside), plainOutside = pixelAt(outside);
            EXPECT_LT(gap(circleInside), gap(plainInside)) << circleInside << " " << plainInside;
            EXPECT_TRUE(circleOutside.near(plainOutside, 2)) << circleOutside << " " << plainOutside;
        }
    }
    cursor_.setIsDrawUFOAccuracyCircle(true);
}

TEST_F(CursorFrameTest, TheHeadingUpMapTurnsByTheBearingAndTheArrowPointsUp) {
    start();
    cursor_.locationState(true);
    cursor_.SetDAccuracy(30);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "day" : "night");
        setDrawMode(mode);
        cursor_.onLocationChanged(matchedAt(kLon, kLat, 90, true));
        control_->DrawMapByUFO_state_animated(200, kMapAzimuthHeadingUp, false);
        drawFrame();
        EXPECT_DOUBLE_EQ(control_->getDRotateAngle(), std::numbers::pi / 2);
        // Followed, and drawn 80 points below the middle of the view (the programs' shift
        // of the heading-up mode), pointing up the screen.
        EXPECT_EQ(control_->getMapCenterPoint(), GeoLocation(kLon, kLat));
        const GeoPoint at{cursorPoint().fX, cursorPoint().fY - 160};
        EXPECT_NEAR(at.fX, 0, 0.5);
        EXPECT_NEAR(at.fY, -160, 0.5);
        EXPECT_EQ(cursor_.pictureFor(control_->getIMapViewState()), kCursorHeadingUpPicture800);
        EXPECT_TRUE(isCursorBlue(pixelAt(along(at, 0, kArrowAhead)))) << pixelAt(along(at, 0, kArrowAhead));
        EXPECT_FALSE(isCursorBlue(pixelAt(along(at, 180, kNothingBehind)))) << pixelAt(along(at, 180, kNothingBehind));
        EXPECT_FALSE(isCursorBlue(pixelAt(along(at, 90, kArrowAhead)))) << pixelAt(along(at, 90, kArrowAhead));
        savePictureToOutput(std::string("cursor-heading-up-90-") + (mode ? "night" : "day") + ".png");

        // Browsing keeps the map's turn: a new heading turns the arrow by the difference.
        control_->setMapViewNormalState();
        cursor_.onLocationChanged(matchedAt(kLon, kLat, 180, true));
        drawFrame();
        const GeoPoint browsed = cursorPoint();
        EXPECT_DOUBLE_EQ(control_->getDRotateAngle(), std::numbers::pi / 2);
        EXPECT_TRUE(isCursorBlue(pixelAt(along(browsed, 90, kArrowAhead)))) << pixelAt(along(browsed, 90, kArrowAhead));
        EXPECT_FALSE(isCursorBlue(pixelAt(along(browsed, 0, kArrowAhead)))) << pixelAt(along(browsed, 0, kArrowAhead));
        control_->setMapAzimuth(kMapAzimuthNorthUp);
    }
}

TEST_F(CursorFrameTest, InFollowModeTheMapCentreMovesInTheFrameOfTheNewPosition) {
    start();
    cursor_.locationState(true);
    cursor_.onLocationChanged(matchedAt(kLon, kLat, 0, true));
    control_->DrawMapByUFO_state_animated(200, kMapAzimuthNorthUp, false);
    drawFrame();
    ASSERT_EQ(control_->getMapCenterPoint(), GeoLocation(kLon, kLat));

    const GeoLocation next(kLon + 20000, kLat - 5000);
    cursor_.onLocationChanged(matchedAt(next.longitude, next.latitude, 0, true));
    drawFrame();
    EXPECT_EQ(control_->getMapCenterPoint(), next);
    EXPECT_EQ(control_->getDestMapCenterPoint(), next);
    EXPECT_EQ(cursor_.drawGeoLocation(), next);
    EXPECT_TRUE(isCursorBlue(pixelAt(0, 0))) << pixelAt(0, 0);

    // Browsing: the map stays where it is and the cursor moves on it.
    control_->setMapViewNormalState();
    cursor_.onLocationChanged(matchedAt(kLon, kLat, 0, true));
    drawFrame();
    EXPECT_EQ(control_->getMapCenterPoint(), next);
    const GeoPoint at = cursorPoint();
    EXPECT_TRUE(isCursorBlue(pixelAt(at))) << pixelAt(at);
    EXPECT_FALSE(isCursorBlue(pixelAt(0, 0))) << pixelAt(0, 0);
}

TEST_F(CursorFrameTest, WithoutALocationNothingOfTheCursorIsDrawnOrSelected) {
    start();
    cursor_.onLocationChanged(matchedAt(kLon, kLat, 0, true));
    drawFrame();
    const Rgb without = pixelAt(0, 0);
    EXPECT_FALSE(isCursorBlue(without)) << without;
    EXPECT_EQ(BMKOverlayMng::Instance().getBubbleOverlayData(kOverlayOwnPosition), nullptr);

    cursor_.locationState(true);
    drawFrame();
    EXPECT_TRUE(isCursorBlue(pixelAt(0, 0))) << pixelAt(0, 0);
    const uint32_t texture = cursor_.textureOf(kCursorNorthUpPicture800);
    EXPECT_NE(texture, 0u);
    {
        RecordingDelegate delegate;
        control_->tapEvent(GeoPoint{0, 0});
        ASSERT_EQ(delegate.selections.size(), 1u);
        EXPECT_EQ(delegate.selections[0].key, kOverlayOwnPosition);
    }

    cursor_.locationState(false);
    drawFrame();
    EXPECT_TRUE(pixelAt(0, 0).near(without, 2)) << pixelAt(0, 0) << " " << without;
    {
        RecordingDelegate delegate;
        control_->tapEvent(GeoPoint{0, 0});
        EXPECT_TRUE(delegate.selections.empty());
    }
    // Its texture stays for the next time.
    cursor_.locationState(true);
    drawFrame();
    EXPECT_EQ(cursor_.textureOf(kCursorNorthUpPicture800), texture);
}

TEST_F(CursorFrameTest, AnOffRoadPositionShowsTheNormalPictureWhileNoMatchingLogIsWritten) {
    start();
    cursor_.locationState(true);
    cursor_.onLocationChanged(matchedAt(kLon, kLat, 0, false));
    EXPECT_FALSE(cursor_.isOnRoad());
    EXPECT_EQ(cursor_.pictureFor(kMapViewBrowse | kMapAzimuthNorthUp), kCursorNorthUpPicture800);
    EXPECT_EQ(cursor_.pictureFor(kMapViewFollow | kMapAzimuthHeadingUp), kCursorHeadingUpPicture800);
    drawFrame();
    EXPECT_TRUE(isCursorBlue(pixelAt(0, 0))) << pixelAt(0, 0);
    // While map matching writes its log, an off-road position shows the off-road picture.
    MmLog::Instance().setM_bIsSaveLog(true);
    EXPECT_EQ(cursor_.pictureFor(kMapViewFollow | kMapAzimuthHeadingUp), kCursorOffRoadPicture);
    MmLog::Instance().setM_bIsSaveLog(false);
}

}  // namespace
