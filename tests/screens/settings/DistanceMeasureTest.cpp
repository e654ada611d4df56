// The distance measure: nodes, segments and totals with their texts, deleting and
// clearing, and the map moved back to the last node when it left the visible map.
#include <gtest/gtest.h>

#include <cmath>

#include "MapPanelClear.h"
#include "SettingsCase.h"
#include "map/mapview/BMKMapView.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"

namespace pellox::test {
namespace {

// A little over the metres, so that rounding to whole units never shows a metre less.
GeoLocation northBy(double metres) { return GeoLocation(kBaseLon, latitudeNorthBy(metres * 1.001)); }

// Adds a map view to the settings fixture, so that the control has a visible area to judge nodes
// against. Tests call the screen's tap, delete and clear methods directly instead of sending
// touches, and read the results from the two value labels, the counters and the overlay manager's
// line.
class DistanceMeasureTest : public SettingsCase {
  protected:
    void SetUp() override {
        SettingsCase::SetUp();
        // The visible map's size comes from the view the control draws into.
        control_->setView(mapView_.get());
    }
    void TearDown() override {
        // The control was given a plain pointer, so it lets go of the view before the fixture's
        // members are destroyed.
        control_->setView(nullptr);
        SettingsCase::TearDown();
    }
    std::shared_ptr<Cell_Set_DistanceMeasure> open() {
        // Puts the centre on the base point before the screen opens. The tests on moving the map
        // count on this start.
        MapInterface::upDataCenPoint(northBy(0));
        return push<Cell_Set_DistanceMeasure>("Cell_Set_DistanceMeasure");
    }
    // The map on the car (following it) or moved off it, as the map view tells the panel.
    void putMap(Cell_Set_DistanceMeasure& screen, bool onCar) {
        screen.mapPanel()->mapView_ChangeMode(*mapView_,
                                              (onCar ? kMapViewFollow : kMapViewBrowse) | kMapAzimuthNorthUp);
    }
    std::shared_ptr<BMKMapView> mapView_ = std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460));
    static std::string total(Cell_Set_DistanceMeasure& s) { return s.totalDistance()->text(); }
    static std::string last(Cell_Set_DistanceMeasure& s) { return s.lastDistance()->text(); }
};

TEST(DistanceTexts, TotalsAndSegmentsSwitchToKilometresAbove1000Metres) {
    struct Case {
        float metres;
        const char* total;
        const char* segment;
    };
    // Metres are cut to whole numbers, so 999.9 gives 999m, and exactly 1000 still counts as
    // metres. The two texts part only at the top: 9999950 metres is 9999.95 km, which a segment
    // shows rounded as 10000.0km, while a total stops at ">9999.9km".
    const Case cases[] = {
        {0, "0m", "0m"},
        {999.9f, "999m", "999m"},
        {1000, "1000m", "1000m"},
        {1000.4f, "1.0km", "1.0km"},
        {1500, "1.5km", "1.5km"},
        {9999900, "9999.9km", "9999.9km"},
        {9999950, ">9999.9km", "10000.0km"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.total, Cell_Set_DistanceMeasure::totalText(c.metres)) << c.metres;
        EXPECT_EQ(c.segment, Cell_Set_DistanceMeasure::segmentText(c.metres)) << c.metres;
    }
}

TEST_F(DistanceMeasureTest, TapsAddNodesAndTheSameCoordinateTwiceAddsOne) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(1, MapInterface::getTapGestureMeasureActionState());
    EXPECT_EQ(0, MapInterface::getLongPressGestureState());
    screen->tapMeasureAction(northBy(0));
    EXPECT_EQ("0m", total(*screen));
    EXPECT_EQ("0m", last(*screen));
    screen->tapMeasureAction(northBy(1500));
    // The repeated coordinate is dropped: three taps leave two nodes and one segment, and the last
    // distance stays 1.5km instead of falling to 0m.
    screen->tapMeasureAction(northBy(1500));
    EXPECT_EQ(2, screen->iMeasureNoteCnt);
    EXPECT_EQ(1, screen->iSegmentCnt);
    EXPECT_EQ("1.5km", total(*screen));
    EXPECT_EQ("1.5km", last(*screen));
    const SingleLineList* line = BMKOverlayMng::Instance().getSigleLineGraphicData(Cell_Set_DistanceMeasure::kMeasureLineType);
    ASSERT_NE(line, nullptr);

    popScreen();
    // The line lives in the overlay manager, outside the screen, so leaving the screen has to
    // remove it as well as restore the gestures.
    EXPECT_EQ(nullptr, BMKOverlayMng::Instance().getSigleLineGraphicData(Cell_Set_DistanceMeasure::kMeasureLineType));
    EXPECT_EQ(0, MapInterface::getTapGestureMeasureActionState());
    EXPECT_EQ(16, MapInterface::getLongPressGestureState());
}

TEST_F(DistanceMeasureTest, DeletingMeasuresOnFromTheNodeLeft) {
    auto screen = open();
    screen->tapMeasureAction(northBy(0));
    screen->tapMeasureAction(northBy(1500));
    // Leaves the node at 0 as the one to measure from. The tap at 700 then gives 700m; measured
    // from the deleted node at 1500 it would give about 800m.
    screen->deleteMeasureNode();
    EXPECT_EQ(1, screen->iMeasureNoteCnt);
    EXPECT_EQ("0m", total(*screen));
    EXPECT_EQ("0m", last(*screen));
    screen->tapMeasureAction(northBy(700));
    EXPECT_EQ("700m", total(*screen));
    EXPECT_EQ("700m", last(*screen));

    screen->deleteMeasureNode();
    screen->deleteMeasureNode();
    EXPECT_EQ(0, screen->iMeasureNoteCnt);
    // With the last node gone the previous point is reset, so the next tap has nothing to join to
    // and makes a node without a segment.
    EXPECT_EQ(0, screen->previousPoint.latitude);
    screen->deleteMeasureNode();  // nothing left: nothing happens
    screen->tapMeasureAction(northBy(300));
    EXPECT_EQ(0, screen->iSegmentCnt) << "a new measure starts without a segment";
}

TEST_F(DistanceMeasureTest, SixtyOneNodesAndClear) {
    auto screen = open();
    // Nodes at 0 to 6000 metres make 60 segments. With northBy's small surplus each is about 100.1
    // metres, about 6006 in all, shown as 6.0km. Taking one away leaves about 5906, shown as
    // 5.9km.
    for (int i = 0; i < 61; ++i) screen->tapMeasureAction(northBy(100.0 * i));
    EXPECT_EQ(61, screen->iMeasureNoteCnt);
    EXPECT_EQ(60, screen->iSegmentCnt);
    EXPECT_EQ("6.0km", total(*screen));
    EXPECT_EQ("100m", last(*screen));
    screen->deleteMeasureNode();
    EXPECT_EQ("5.9km", total(*screen));

    screen->clearMeasureNode();
    EXPECT_EQ(0, screen->iMeasureNoteCnt);
    EXPECT_EQ("0m", total(*screen));
    // Clearing takes the drawn line away too, while the screen stays open.
    EXPECT_EQ(nullptr, BMKOverlayMng::Instance().getSigleLineGraphicData(Cell_Set_DistanceMeasure::kMeasureLineType));
}

TEST_F(DistanceMeasureTest, TheMapMovesToTheLastNodeOnlyWhenItLeftTheVisibleMap) {
    auto screen = open();
    screen->tapMeasureAction(northBy(0));
    screen->tapMeasureAction(northBy(10));
    screen->tapMeasureAction(northBy(20));
    // The last node is now the one 10 metres from the centre, well inside the visible map, so the
    // centre stays on the base point.
    screen->deleteMeasureNode();
    EXPECT_EQ(northBy(0).latitude, MapInterface::getMapCenterPoint().latitude) << "the last node is in view";

    screen->tapMeasureAction(northBy(200000));
    screen->tapMeasureAction(northBy(400000));
    // The node left is 200 km north of the centre, far outside the visible map, so the map is
    // centred on that node and not on the deleted one.
    screen->deleteMeasureNode();
    EXPECT_EQ(northBy(200000).latitude, MapInterface::getMapCenterPoint().latitude);
}

// The values grow from fixed origins with their texts; the map panel's controls, the
// distance box among them, keep clear of them at every text, with the map on the car and
// off it, on either screen.
TEST_F(DistanceMeasureTest, ThePanelsControlsKeepClearOfTheValuesAsTheyGrow) {
    struct Value {
        float total, segment;
        const char* totalText;
        const char* segmentText;
    };
    // The lengths go up to the capped total and then back to a short text, so controls that gave
    // way to a long value are also checked after it shrinks. In one row the total and the segment
    // differ, which would show the two labels being mixed up.
    const Value values[] = {
        {0, 0, "0m", "0m"},
        {745, 745, "745m", "745m"},
        {1200, 1200, "1.2km", "1.2km"},
        {5200, 4000, "5.2km", "4.0km"},
        {999900, 999900, "999.9km", "999.9km"},
        {9999900, 8888800, "9999.9km", "8888.8km"},
        {20015100, 20015100, ">9999.9km", "20015.1km"},
        {150, 150, "150m", "150m"},  // and back
    };
    // The labels' origins must not move as the texts grow, so a longer value takes up room to the
    // right only.
    const ui::Point totalAt(95, 52), lastAt(95, 78);
    for (const bool tall : {false, true}) {
        if (tall) {
            useTallScreen();
            startMapScreen();
        }
        auto screen = open();
        ASSERT_TRUE(screen);
        SDKMap& panel = *screen->mapPanel();
        for (const bool onCar : {true, false}) {
            putMap(*screen, onCar);
            // The distance box shows only when the map is off the car, so the two passes check
            // different sets of controls.
            ASSERT_EQ(onCar, panel.centerPanel().isHidden());
            for (const Value& v : values) {
                SCOPED_TRACE(std::string(v.totalText) + (onCar ? ", on the car" : ", off the car") +
                             (tall ? ", tall screen" : ", 480-point screen"));
                // Set before setDistance, which receives only the segment but refreshes both
                // labels, taking the total from this field without adding to it.
                screen->fTotalDistance = v.total;
                screen->setDistance(v.segment);
                EXPECT_EQ(v.totalText, total(*screen));
                EXPECT_EQ(v.segmentText, last(*screen));
                EXPECT_EQ(totalAt, screen->totalDistance()->frame().origin);
                EXPECT_EQ(lastAt, screen->lastDistance()->frame().origin);
                EXPECT_TRUE(mapPanelControlsClear(*screen));
            }
        }
        popScreen();
    }
}

// With the longest value the distance box's arrow shows white on the box's dark ground,
// not under a value's light ground.
TEST_F(DistanceMeasureTest, TheDistanceBoxsArrowShowsBesideTheLongestValue) {
    auto screen = open();
    ASSERT_TRUE(screen);
    putMap(*screen, false);
    setOwnPosition(northBy(0));
    // Moves the centre 3500 metres from the own position, so the distance box has a real distance
    // and direction to show.
    screen->mapPanel()->mapView_ChangeCenter_Angle(*mapView_, northBy(3500), 0);
    screen->fTotalDistance = 20015100;
    screen->setDistance(20015100);
    // Makes sure the longest text is in place before the picture is taken.
    ASSERT_EQ(">9999.9km", total(*screen));
    const ui::Image shot = h->screenshot();
    const ui::View& arrow = screen->mapPanel()->centerArrow();
    ASSERT_FALSE(screen->mapPanel()->centerPanel().isHidden());
    const ui::Rect r = arrow.convertRect_toView(arrow.bounds(), nullptr);
    const auto brightness = [&](double x, double y) {
        // The picture has two pixels to a point, so the point (95, 52) is read at pixel (190,
        // 104). The result is the mean of the three colour channels, 0 for black and 1 for white.
        const ui::Color c = ui::colorAt(shot, int(x * 2), int(y * 2));
        return (c.r + c.g + c.b) / 3;
    };
    // However it turns, the arrow leaves its frame's corners to the box and covers its middle.
    EXPECT_GT(brightness(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2), 0.9f) << "the arrow";
    // Each sample lies one point inside the frame, so it falls on the box and not on whatever
    // borders the arrow's frame.
    for (const ui::Point corner :
         {ui::Point{r.minX() + 1, r.minY() + 1}, ui::Point{r.maxX() - 1, r.minY() + 1},
          ui::Point{r.minX() + 1, r.maxY() - 1}, ui::Point{r.maxX() - 1, r.maxY() - 1}})
        EXPECT_LT(brightness(corner.x, corner.y), 0.5f)
            << "the box's ground at " << corner.x << ", " << corner.y;
}

}  // namespace
}  // namespace pellox::test
