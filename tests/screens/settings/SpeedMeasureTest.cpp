// Speed and mileage: the distance summed from matched positions (and what never counts),
// the values the screen shows and when its rows reload, and a screen destroyed while the
// matching thread still delivers positions.
#include <gtest/gtest.h>


#include "MatchingThreadDrive.h"
#include "ServiceTestEnv.h"
#include "SettingsCase.h"
#include "engine/events/EventIds.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/controls/Switch.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/settings/Cell_Set_SpeedMeasure.h"
#include "screens/settings/carData.h"

namespace pellox::test {
namespace {


// The longitude is fixed, so the distance between two fixes is just their difference in latitude,
// which latitudeNorthBy gives in metres.
LocationOut fixAt(int32_t lat, float speed = 0, int32_t provider = PositionProvider::kGpsFine) {
    LocationOut fix;
    fix.longitude = kBaseLon;
    fix.latitude = lat;
    fix.speed = speed;
    fix.provider = provider;
    return fix;
}

// Counts EVENT_ID_GPS_CHANGED while it lives.
class GpsEvents {
  public:
    // The subscription is registered under this, the key the destructor removes it by. The handler
    // writes to count, so it must be gone before the object is.
    GpsEvents() {
        UIEventSendAndBind::SubscribeEvent_usEventID_object([this](const auto&) { ++count; }, EVENT_ID_GPS_CHANGED,
                                                            this);
    }
    ~GpsEvents() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }
    int count = 0;
};

// Starts each test with no highest speed, no distance and no last position, because these live in
// shared state that outlasts a screen.
class SpeedMeasureTest : public SettingsCase {
  protected:
    void SetUp() override {
        SettingsCase::SetUp();
        UILib_UIDef::setMaxSpeed(0);
        carData::Instance().clearTotalDistance();
        carData::Instance().pushPoint(0, 0);  // no last position
        // Clearing drops the sum but not the last position, so this second call removes whatever
        // the push of 0, 0 may have added.
        carData::Instance().clearTotalDistance();
    }
    // A matched position as the matching thread's listeners get it.
    void feed(Cell_Set_SpeedMeasure& screen, const LocationOut& fix) {
        // The distance is updated before the screen hears of the fix, so a row reloaded by
        // showTextSpeed can already show the new total.
        carData::Instance().onLocationChanged(fix);
        screen.showTextSpeed(fix);
        h->settle();
    }
    std::string row(Cell_Set_SpeedMeasure& screen, int r) { return accessoryText(*screen.m_tableView(), 0, r); }
};

TEST_F(SpeedMeasureTest, OnlyRealFixesOutsideASimulatedDriveCount) {
    struct Case {
        const char* what;
        int32_t provider;
        bool simulatedGuidance;
        bool counts;
    };
    const Case cases[] = {
        {"fine fix", PositionProvider::kGpsFine, false, true},
        {"coarse fix", PositionProvider::kGpsCoarse, false, true},
        {"simulated position", PositionProvider::kSimulated, false, false},
        {"fix during simulated guidance", PositionProvider::kGpsFine, true, false},
    };
    for (const Case& c : cases) {
        // Each case has its own instance, so its first fix has no predecessor and no distance
        // carries over from the case before.
        carData data;
        data.onLocationChanged(fixAt(kBaseLat));
        EXPECT_EQ(0, data.getTotalDistance()) << "the first fix has nothing to measure from";
        GpsEvents events;
        // Simulated guidance is on for the second fix only. It is reset right after, so the third
        // fix counts in each case.
        if (c.simulatedGuidance) UILib_UIDef::setISDSState(1);
        data.onLocationChanged(fixAt(latitudeNorthBy(500), 0, c.provider));
        UILib_UIDef::setAllStateNone();
        EXPECT_EQ(c.counts ? 1 : 0, events.count) << c.what;
        EXPECT_NEAR(c.counts ? 500 : 0, data.getTotalDistance(), 1) << c.what;
        // A dropped fix leaves the last position: the next one measures from the first.
        data.onLocationChanged(fixAt(latitudeNorthBy(1000)));
        // Both paths end at 1000: a counted second fix gives 500 + 500, while a dropped one gives
        // a single stretch of 1000 from the first position.
        EXPECT_NEAR(1000, data.getTotalDistance(), 1) << c.what;
    }
}

TEST_F(SpeedMeasureTest, ClearingKeepsTheLastPosition) {
    carData data;
    data.pushPoint(kBaseLon, kBaseLat);
    data.pushPoint(kBaseLon, latitudeNorthBy(300));
    data.clearTotalDistance();
    EXPECT_EQ(0, data.getTotalDistance());
    // The sum was 300 when cleared and the last position is still at 300 m, so this point adds 500
    // - 300 = 200. Had clearing forgotten the position, the result would be 0.
    data.pushPoint(kBaseLon, latitudeNorthBy(500));
    EXPECT_NEAR(200, data.getTotalDistance(), 1);
}

TEST_F(SpeedMeasureTest, ShowsSpeedsAndTheDistanceDriven) {
    auto screen = push<Cell_Set_SpeedMeasure>("Cell_Set_SpeedMeasure");
    ASSERT_TRUE(screen);
    EXPECT_EQ("0.0km", row(*screen, 2));
    // Speeds come in metres per second: 13.9 * 3.6 = 50.04, shown as 50.
    feed(*screen, fixAt(kBaseLat, 13.9f));
    EXPECT_EQ("50km/h", row(*screen, 0)) << "50.04 truncated";
    // The negative speed shows as 0 in row 0 and leaves the highest speed in row 1 at 50, while
    // the position still counts for the distance.
    feed(*screen, fixAt(latitudeNorthBy(1000), -1.0f));
    EXPECT_EQ("0km/h", row(*screen, 0)) << "a fix without speed";
    EXPECT_EQ("50km/h", row(*screen, 1));
    EXPECT_EQ("1.0km", row(*screen, 2));
}

TEST_F(SpeedMeasureTest, ClearShowsZeroAndTheRowReloadsEachHundredMetres) {
    auto screen = push<Cell_Set_SpeedMeasure>("Cell_Set_SpeedMeasure");
    feed(*screen, fixAt(kBaseLat));
    feed(*screen, fixAt(latitudeNorthBy(700)));
    EXPECT_EQ("0.7km", row(*screen, 2));
    h->tap(*h->findByName("clearMileageBtn"));
    h->settle();
    EXPECT_EQ("0.0km", row(*screen, 2));

    // The last position is still at 700 m after clearing. The fix at 750 makes 50 m, which still
    // reads 0.0; the one at 801 makes 101 m, which reads 0.1 and causes the one reload. The extra
    // metre keeps coordinate rounding from landing just below the step.
    const int before = screen->reloads();
    feed(*screen, fixAt(latitudeNorthBy(750)));
    EXPECT_EQ(before, screen->reloads()) << "50 m stay within the same tenth";
    feed(*screen, fixAt(latitudeNorthBy(801)));
    EXPECT_EQ(before + 1, screen->reloads());
    EXPECT_EQ("0.1km", row(*screen, 2));
}

TEST_F(SpeedMeasureTest, TheHighestSpeedSurvivesReopeningAndTheBoardSwitchIsStoredOnLeaving) {
    setIntSlot(EDBSettingSlot::Int::SpeedBoard, 0);
    auto screen = push<Cell_Set_SpeedMeasure>("Cell_Set_SpeedMeasure");
    feed(*screen, fixAt(kBaseLat, 25.0f));
    // The lower speed must not replace the highest one, 25 * 3.6 = 90, which the reopened screen
    // shows below.
    feed(*screen, fixAt(kBaseLat, 10.0f));
    auto* board = dynamic_cast<ui::Switch*>(h->findByName("m_bSwitchState"));
    ASSERT_NE(board, nullptr);
    h->tap(*board);
    h->settle();
    EXPECT_EQ(0, intSlot(EDBSettingSlot::Int::SpeedBoard)) << "stored when the screen is left";
    popScreen();
    // Drops the test's own reference too, so what the next screen shows cannot come from this one.
    screen.reset();
    EXPECT_EQ(1, intSlot(EDBSettingSlot::Int::SpeedBoard));

    auto again = push<Cell_Set_SpeedMeasure>("Cell_Set_SpeedMeasure");
    EXPECT_EQ("90km/h", row(*again, 1));
    EXPECT_TRUE(dynamic_cast<ui::Switch*>(h->findByName("m_bSwitchState"))->isOn());
}

const char* const kStraightRoad = R"(
A------------------------------------------------B
)";

TEST_F(SpeedMeasureTest, AScreenDestroyedWhileFixesArriveIsNeverCalled) {
    const roadnettest::TextNetwork net(kStraightRoad, {"main: A B"});
    servicetest::NetworkEnv env(net);
    // Declared before the drive, so it is destroyed after it: matching is still running when the
    // drive ends, even if an assertion returns early.
    const RoadMatchingService::Running matching(env.env(true));
    auto screen = push<Cell_Set_SpeedMeasure>("Cell_Set_SpeedMeasure");
    ASSERT_TRUE(screen);

    const std::vector<LocationInt> fixes = net.drive("AB", roadnettest::DriveOptions(13.9));
    ASSERT_GT(fixes.size(), 10u);
    MatchingThreadDrive drive(fixes);
    // Seeing the driven speed, 13.9 m/s, proves that fixes reach the screen from the matching
    // thread. Without this wait the screen could be gone before the first delivery and the test
    // would show nothing.
    EXPECT_TRUE(h->waitUntil([&] { return row(*screen, 0) == "50km/h"; }, 20000)) << row(*screen, 0);

    const int fedBefore = drive.fed();
    std::weak_ptr<Cell_Set_SpeedMeasure> gone = screen;
    popScreen();
    screen.reset();
    // The weak pointer proves the screen is really destroyed and not merely off the stack, so
    // nothing else was keeping it alive.
    EXPECT_TRUE(gone.expired());
    // At least three more fixes, or the rest of the drive if it is shorter, are fed after the
    // screen is gone.
    h->waitUntil([&] { return drive.fed() >= fedBefore + 3 || drive.allFed(); }, 20000);
    // Feeding stops first, then settle lets work already posted run, so a late call to the
    // destroyed screen would happen inside the test.
    drive.stop();
    h->settle();
}

}  // namespace
}  // namespace pellox::test
