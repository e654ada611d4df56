#include "demo/DemoReplay.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "demo/DemoSteps.h"
#include "matching/location/LocationProvider.h"
#include "matching/records/GEOHelper.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"

using pellox::foundation::UiClock;
using pellox::location::LocationManager;
using pellox::location::ReplaySource;

namespace {

constexpr int64_t kStepMs = 1000;
constexpr int kStepWaitMs = 30000;  // for one fix's matching, downloads included, on a loaded machine
constexpr int kSettleMs = 10000;    // for the last position to reach the cursor
constexpr double kNearMetres = 50.0;
constexpr size_t kFrameEvery = 60;  // fixes: the map follows the drive once a minute

double metresFromCursor(const LocationInt& target) {
    const GeoLocation at = MapInterface::getUFOUserLocation();
    return GEOHelper::calcDistanceOnEarth(at.longitude, at.latitude, target.longitude, target.latitude);
}

}  // namespace

bool DemoReplay_Drive(const std::string& path, const std::function<void()>& frame, std::string* detail) {
    std::string error;
    std::unique_ptr<ReplaySource> opened = ReplaySource::open(path, &error);
    if (!opened) {
        if (detail) *detail = error;
        return false;
    }
    ReplaySource* replay = opened.get();
    LocationManager::setSource(std::move(opened));

    UiClock& clock = UiClock::shared();
    const bool wasManual = clock.isManual();
    clock.setManual(true);
    LocationProvider& provider = LocationProvider::GetInstance();
    provider.Init();
    provider.StartGPS();
    pellox::foundation::settleMainQueue();
    // Matching's estimate on the same hand clock: each fix gets its matching step before
    // the estimate carries the cursor on for the second to the next one.
    RoadMatchingService::setHandClock(true);
    while (!replay->finished()) {
        demo::stopIfAsked();
        clock.advance(kStepMs);
        pellox::foundation::waitOnMainUntil(RoadMatchingService::idle, kStepWaitMs);
        for (long left = kStepMs; RoadMatchingService::advanceClock(&left);) {
        }
        if (frame && replay->delivered() % kFrameEvery == 0) frame();
    }
    // The log is read as it plays: its last fix is known once it has been handed out.
    const std::optional<LocationInt> last =
        replay->lastDelivered() ? RoadMatchingService::toLocationInt(*replay->lastDelivered(), false) : std::nullopt;
    const bool near = last && pellox::foundation::waitOnMainUntil(
                                  [&] { return metresFromCursor(*last) <= kNearMetres; }, kSettleMs);
    if (frame) frame();
    if (detail && !last) {
        *detail = "the log's last fix lies outside the served area";
    } else if (detail) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%zu fixes replayed (%d malformed sentences skipped), cursor %.0f m from the log's last fix",
                      replay->delivered(), replay->stats().malformed, metresFromCursor(*last));
        *detail = text;
    }
    RoadMatchingService::setHandClock(false);
    provider.StopGPS();
    LocationManager::setSource(nullptr);
    clock.setManual(wasManual);
    return near;
}
