/*
 * Checks what a map screen remembers of the map when another screen covers it, and how that view
 * is saved to and restored from the shared MainMapInfo. Each case puts the map into one of two
 * states, browsing at a chosen centre or following the vehicle, then pushes or pops screens and
 * compares the fields. The map is one for all screens, so a case moves it away before a restore to
 * prove that the saved values brought it back.
 */
#include <gtest/gtest.h>

#include "MapScreenCase.h"
#include "map/control/BMKMapControl.h"
#include "overlay/facade/MapInterface.h"
#include "screens/framework/UILib_UIDef.h"

namespace pellox::test {
namespace {

// Longitude comes first, then latitude. The two points differ in both, by 100000 and 22532, so a
// mixed-up centre shows in either field.
const GeoLocation kBrowsed(1072100000, 367800000);
const GeoLocation kOwn(1072000000, 367777468);

class MapStateTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        setOwnPosition(kOwn);
    }
    void browseTo(const GeoLocation& at, int32_t scale) {
        MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(at, scale, -1, false);
        // A failed ASSERT here leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(Cell_MapBase::getMAPIsSroll());
    }
    void follow(int32_t scale) {
        MapInterface::returnUserLocation_state_animated(scale, Cell_MapBase::kNorthUp, false);
        ASSERT_FALSE(Cell_MapBase::getMAPIsSroll());
    }
};

TEST_F(MapStateTest, AScreenLeftWhileBrowsingKeepsTheCentreAndWhileFollowingTheVehiclePosition) {
    auto first = startMapScreen();
    browseTo(kBrowsed, 500);
    // Covering the first screen is what fills its saved fields; nothing in this case calls
    // saveMapState.
    pushMapScreen();
    EXPECT_TRUE(first->m_bIsScroll);
    EXPECT_EQ(first->m_baseLoc, kBrowsed);
    EXPECT_EQ(first->m_iViewScale, 500);
    EXPECT_EQ(first->m_iMapMode, MapInterface::getMapAzimuth());
    popScreen();
    EXPECT_TRUE(first->m_FubIsScroll) << "the flag as it was when the screen appeared";

    follow(200);
    pushMapScreen();
    EXPECT_FALSE(first->m_bIsScroll);
    EXPECT_EQ(first->m_baseLoc, kOwn);
    EXPECT_EQ(first->m_iViewScale, 200);
}

TEST_F(MapStateTest, TheNextMapScreenPutsTheSavedViewBack) {
    auto first = startMapScreen();
    browseTo(kBrowsed, 500);
    pushMapScreen();
    first->saveMainMapInfo();
    const MainMapInfo saved = *UILib_UIDef::getMainMapInfo();
    EXPECT_EQ(saved.centerLongitude, kBrowsed.longitude);
    EXPECT_EQ(saved.centerLatitude, kBrowsed.latitude);
    EXPECT_EQ(saved.scaleLevel, 500);
    EXPECT_EQ(saved.scrolled, 1);
    EXPECT_EQ(saved.scrolled2, 0) << "the second flag after saveMainMapInfo";

    auto next = pushMapScreen();
    // The map now follows at 1000, so neither the centre, the scale nor the scroll flag checked
    // below can be left over from browsing.
    follow(1000);
    next->loadMainMapInfo();
    next->restoreMapView();
    EXPECT_EQ(MapInterface::getMapCenterPoint(), kBrowsed);
    EXPECT_EQ(control_->getIMapScale(), 500);
    EXPECT_TRUE(Cell_MapBase::getMAPIsSroll());

    // Saved while following: the next screen follows the vehicle at the saved scale.
    follow(100);
    // This screen is still on top, so its fields are refreshed by hand before they are copied to
    // the shared record.
    next->saveMapState();
    next->saveMainMapInfo();
    browseTo(kBrowsed, 1000);
    next->loadMainMapInfo();
    next->restoreMapView();
    EXPECT_FALSE(Cell_MapBase::getMAPIsSroll());
    EXPECT_EQ(control_->getIMapScale(), 100);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), kOwn);
}

TEST_F(MapStateTest, MaxReturnEditCarriesTheFlagAsTheScreenLastAppearedInBothPlaces) {
    auto first = startMapScreen();
    browseTo(kBrowsed, 500);
    pushMapScreen();
    popScreen();
    ASSERT_TRUE(first->m_FubIsScroll);
    // The map follows now, while the flag taken on appearing still says browsing; the two sources
    // differ, so the checks tell which one was used.
    follow(200);
    first->MaxReturnEdit(true);
    const MainMapInfo edit = *UILib_UIDef::getMainMapInfo();
    EXPECT_EQ(edit.scrolled, 1);
    EXPECT_EQ(edit.scrolled2, 1);
    EXPECT_EQ(edit.centerLongitude, kBrowsed.longitude) << "the fields saved on leaving, not the map now";

    first->MaxReturnCell(false);
    const MainMapInfo back = *UILib_UIDef::getMainMapInfo();
    EXPECT_EQ(back.scrolled, 0) << "MaxReturnCell saves the map as it is now";
    EXPECT_EQ(back.scrolled2, 0);
    EXPECT_EQ(back.centerLongitude, kOwn.longitude);
}

}  // namespace
}  // namespace pellox::test
