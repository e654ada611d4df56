// The heading manager: compass headings run on the compass screen and while the screen
// is on outside car matching; the provider is started and stopped on the main thread.
#include <gtest/gtest.h>

#include <memory>

#include "location/LocationTestEnv.h"
#include "location/ScriptedSource.h"
#include "matching/location/GyroManage.h"
#include "matching/location/LocationProvider.h"
#include "platform/foundation/RunLoop.h"

namespace {

using pellox::location::LocationManager;

class GyroManageTest : public locationtest::LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        LocationManager::setSource(std::make_unique<locationtest::ScriptedSource>(true));
        provider.Init();
        provider.StartGyro();  // as start-up does
    }
    // Start and stop are queued for the main thread, so the queue is settled before the manager is
    // asked; without that the answer would be the state before the last change.
    bool headingsOn() {
        pellox::foundation::settleMainQueue();
        return provider.locationManager()->isUpdatingHeading();
    }

    // Declared before gyro, which is built from it.
    LocationProvider provider;
    GyroManage gyro{provider};
};

TEST_F(GyroManageTest, CarMatchingWithTheScreenOnStopsHeadingsAndWalkingStartsThem) {
    ASSERT_TRUE(headingsOn());
    gyro.setCarModel(0);
    EXPECT_TRUE(provider.locationManager()->isUpdatingHeading()) << "handed to the main thread, not done inside";
    EXPECT_FALSE(headingsOn());
    EXPECT_FALSE(gyro.gyroState());
    gyro.setCarModel(1);
    EXPECT_TRUE(headingsOn());
}

TEST_F(GyroManageTest, TheCompassScreenWantsHeadingsWhateverTheModeAndTheScreen) {
    gyro.setCarModel(0);
    ASSERT_FALSE(headingsOn());
    gyro.setCompassState(1);
    EXPECT_TRUE(headingsOn());
    gyro.setScreenState(0);
    EXPECT_TRUE(headingsOn());
    // The compass no longer asks, so the other two inputs decide: car mode with the screen off,
    // then walking with the screen off, both mean no headings.
    gyro.setCompassState(0);
    EXPECT_FALSE(headingsOn());
    gyro.setCarModel(1);
    EXPECT_FALSE(headingsOn()) << "walking with the screen off";
    gyro.setScreenState(1);
    EXPECT_TRUE(headingsOn());
}

TEST_F(GyroManageTest, AnInputSetToItsValueAgainChangesNothing) {
    // Stopped without the heading manager knowing. Mode 1, screen 1 and compass 0 are the values
    // it starts with, and a setter that recomputed on them would start the headings again.
    provider.StopGyro();
    gyro.setCarModel(1);
    gyro.setScreenState(1);
    gyro.setCompassState(0);
    EXPECT_FALSE(headingsOn()) << "no update ran, so the stopped headings stay stopped";
}

}  // namespace
