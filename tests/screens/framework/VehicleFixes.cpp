/*
 * Makes up receiver fixes and feeds them to map matching one at a time, waiting for a matching
 * step after each, then reads the vehicle position back.
 */
#include "VehicleFixes.h"

#include <gtest/gtest.h>

#include "matching/service/RoadMatchingService.h"
#include "screens/framework/UILib_RM.h"
#include "support/wait/WaitFor.h"

namespace pellox::test {

namespace {

// Shared by all calls and never set back, so the fixes keep rising in time from one drive to the
// next.
double nextTime = 1378022400;

PlatformLocation fixAt(double longitude, double latitude) {
    PlatformLocation fix;
    fix.longitude = longitude;
    fix.latitude = latitude;
    fix.horizontalAccuracy = 10;
    fix.verticalAccuracy = 15;
    fix.course = 90;
    fix.speed = 10;
    fix.timestamp = nextTime++;
    return fix;
}

}  // namespace

GeoLocation offsetOf(double longitude, double latitude) {
    const auto at = RoadMatchingService::toLocationInt(fixAt(longitude, latitude), false);
    // A fix that cannot be converted gives a default GeoLocation.
    return at ? GeoLocation(at->longitude, at->latitude) : GeoLocation();
}

GeoLocation driveEast(double longitude, double latitude, int fixes) {
    for (int i = 0; i < fixes; ++i) {
        // Read before the fix is handed over; read afterwards, a step already done would be missed
        // and the wait would run out.
        const uint64_t before = RoadMatchingService::stepsDone();
        // The first fix is the start point itself, so 5 fixes cover 4 steps, or 40 m.
        RoadMatchingService::addGPSPos(fixAt(longitude + i * kTenMetresEast, latitude));
        EXPECT_TRUE(waitFor([&] { return RoadMatchingService::stepsDone() > before; }));
    }
    return UILib_RM::Instance().UILib_MM_GetUFOAbsPosition();
}

}  // namespace pellox::test
