// The distance measure: nodes, segments and totals with their texts, deleting and
// clearing, and the map moved back to the last node when it left the visible map.
#include <gtest/gtest.h>

#include <cmath>

#include "SettingsCase.h"
#include "map/mapview/BMKMapView.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "platform/ui/Label.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"

namespace pellox::test {
namespace {

// A little over the metres, so that rounding to whole units never shows a metre less.
GeoLocation northBy(double metres) { return GeoLocation(kBaseLon, latitudeNorthBy(metres * 1.001)); }

class DistanceMeasureTest : public SettingsCase {
  protected:
    void SetUp() override {
        SettingsCase::SetUp();
        // The visible map's size comes from the view the control draws into.
        control_->setView(mapView_.get());
    }
    void TearDown() override {
        control_->setView(nullptr);
        SettingsCase::TearDown();
    }
    std::shared_ptr<Cell_Set_DistanceMeasure> open() {
        MapInterface::upDataCenPoint(northBy(0));
        return push<Cell_Set_DistanceMeasure>("Cell_Set_DistanceMeasure");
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
    screen->tapMeasureAction(northBy(1500));
    EXPECT_EQ(2, screen->iMeasureNoteCnt);
    EXPECT_EQ(1, screen->iSegmentCnt);
    EXPECT_EQ("1.5km", total(*screen));
    EXPECT_EQ("1.5km", last(*screen));
    const SingleLineList* line = BMKOverlayMng::Instance().getSigleLineGraphicData(Cell_Set_DistanceMeasure::kMeasureLineType);
    ASSERT_NE(line, nullptr);

    popScreen();
    EXPECT_EQ(nullptr, BMKOverlayMng::Instance().getSigleLineGraphicData(Cell_Set_DistanceMeasure::kMeasureLineType));
    EXPECT_EQ(0, MapInterface::getTapGestureMeasureActionState());
    EXPECT_EQ(16, MapInterface::getLongPressGestureState());
}

TEST_F(DistanceMeasureTest, DeletingMeasuresOnFromTheNodeLeft) {
    auto screen = open();
    screen->tapMeasureAction(northBy(0));
    screen->tapMeasureAction(northBy(1500));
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
    EXPECT_EQ(0, screen->previousPoint.latitude);
    screen->deleteMeasureNode();  // nothing left: nothing happens
    screen->tapMeasureAction(northBy(300));
    EXPECT_EQ(0, screen->iSegmentCnt) << "a new measure starts without a segment";
}

TEST_F(DistanceMeasureTest, SixtyOneNodesAndClear) {
    auto screen = open();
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
    EXPECT_EQ(nullptr, BMKOverlayMng::Instance().getSigleLineGraphicData(Cell_Set_DistanceMeasure::kMeasureLineType));
}

TEST_F(DistanceMeasureTest, TheMapMovesToTheLastNodeOnlyWhenItLeftTheVisibleMap) {
    auto screen = open();
    screen->tapMeasureAction(northBy(0));
    screen->tapMeasureAction(northBy(10));
    screen->tapMeasureAction(northBy(20));
    screen->deleteMeasureNode();
    EXPECT_EQ(northBy(0).latitude, MapInterface::getMapCenterPoint().latitude) << "the last node is in view";

    screen->tapMeasureAction(northBy(200000));
    screen->tapMeasureAction(northBy(400000));
    screen->deleteMeasureNode();
    EXPECT_EQ(northBy(200000).latitude, MapInterface::getMapCenterPoint().latitude);
}

}  // namespace
}  // namespace pellox::test
