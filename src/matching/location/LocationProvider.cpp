/*
 * Takes fixes and headings from the platform manager, filters them and passes them on to map
 * matching, the screens and the map cursor. Init must come first, since without a manager the
 * start calls do nothing. Each fix runs through takeFix, which updates status, speed and flags
 * before the accuracy and distance filters, so a dropped fix still counts for those. Two timers
 * work beside it: one lets coarse fixes in again, the other stops GPS in the background.
 */
#include "matching/location/LocationProvider.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/geo/GeoPoint.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/records/GEOHelper.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/RunLoop.h"

using pellox::location::Heading;
using pellox::location::Location;
using pellox::location::LocationManager;

namespace {

// Whole metres or metres per second of a value that came from outside, kept in range.
template <typename Int>
Int truncated(double value) {
    // The negated test also sends NaN to 0. The cap comes before the cast because converting an
    // out-of-range double is undefined: as int16_t, 13.9 gives 13 and 40000 gives 32767.
    if (!(value > 0)) return 0;
    return static_cast<Int>(std::min(value, static_cast<double>(std::numeric_limits<Int>::max())));
}

GeoPoint unitsOf(const Location& fix) {
    return GeoPoint{static_cast<float>(fix.longitude * GEOHelper::kUnitsPerDegree), static_cast<float>(fix.latitude * GEOHelper::kUnitsPerDegree)};
}

}  // namespace

LocationProvider& LocationProvider::GetInstance() {
    static LocationProvider* provider = new LocationProvider;  // timers may still fire during exit
    return *provider;
}

LocationProvider::~LocationProvider() {
    if (m_LocationMng) {
        // The delegate is cleared first so that the stops cannot call back into an object being
        // destroyed.
        m_LocationMng->setDelegate(nullptr);
        m_LocationMng->stopUpdatingLocation();
        m_LocationMng->stopUpdatingHeading();
    }
}

void LocationProvider::Init() {
    m_LocationMng = std::make_unique<LocationManager>();
    // The platform keeps "best accuracy" for itself: a receiver has only one.
    m_LocationMng->setDistanceFilter(kDistanceFilter);
    m_LocationMng->setHeadingFilter(kHeadingFilter);
    m_LocationMng->setDelegate(this);
    m_StopGPSTimes = kStopGpsSeconds;
    gpsAuthorizationStatus = pellox::location::AuthorizationStatus::kAuthorized;
    m_GpsLocationStatus = GpsLocationStatus::kOff;
    m_firstLocation = 1;
    m_bIsFilerLocation = 0;
}

void LocationProvider::StartGPS() {
    // Undoes the longer time a good fix may have set; a stop timer already running keeps the
    // interval it was scheduled with.
    m_StopGPSTimes = kStopGpsSeconds;
    if (m_LocationMng) m_LocationMng->startUpdatingLocation();
}

// The drive is ended and the use time saved even when there is no manager.
void LocationProvider::StopGPS() {
    if (m_LocationMng) m_LocationMng->stopUpdatingLocation();
    RoadMatchingService::endOfDrive();
    if (hooks_.saveUseTime) hooks_.saveUseTime();
}

void LocationProvider::StartGyro() {
    if (m_LocationMng && LocationManager::headingAvailable()) m_LocationMng->startUpdatingHeading();
}

void LocationProvider::StopGyro() {
    if (m_LocationMng && LocationManager::headingAvailable()) m_LocationMng->stopUpdatingHeading();
}

uint8_t LocationProvider::getlocationServicesEnabled() const {
    return LocationManager::locationServicesEnabled() &&
           gpsAuthorizationStatus == pellox::location::AuthorizationStatus::kAuthorized;
}

void LocationProvider::fire(uint16_t eventId) const {
    if (hooks_.fireEvent) hooks_.fireEvent(eventId);
}

// The get and set hooks belong together: with only one filled in, reads and writes would go to
// different places.
int LocationProvider::locationFlags() const { return hooks_.getLocationFlags ? hooks_.getLocationFlags() : ownFlags_; }

void LocationProvider::setLocationFlags(int flags) {
    if (hooks_.setLocationFlags) {
        hooks_.setLocationFlags(flags);
    } else {
        ownFlags_ = flags;
    }
}

// Zero lets takeFix run the background stop timer; the hook, when present, wins over the stored
// setting.
int LocationProvider::backgroundGpsOff() const {
    if (hooks_.backgroundGpsOff) return hooks_.backgroundGpsOff();
    return EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::BackgroundNaviOff);
}

void LocationProvider::locationManager_didChangeAuthorizationStatus(LocationManager& /*manager*/, int status) {
    gpsAuthorizationStatus = status;
    // The service tells the authorisation once the delegate is set, which may come after
    // the fix it had at hand: fixes are still coming, not awaited.
    const bool allowed =
        LocationManager::locationServicesEnabled() && status == pellox::location::AuthorizationStatus::kAuthorized;
    if (!allowed) {
        m_GpsLocationStatus = GpsLocationStatus::kOff;
    } else if (m_GpsLocationStatus != GpsLocationStatus::kFixes) {
        m_GpsLocationStatus = GpsLocationStatus::kWaiting;
    }
    fire(EVENT_ID_LOCATION_STATE_CHANGED);
}

void LocationProvider::locationManager_didFailWithError(LocationManager& /*manager*/, int /*error*/) {}

void LocationProvider::locationManager_didUpdateLocations(LocationManager& /*manager*/,
                                                          const std::vector<Location>& fixes) {
    // Only the last fix of a batch is used; an empty batch changes nothing.
    if (!fixes.empty()) takeFix(fixes.back());
}

void LocationProvider::locationManager_didUpdateToLocation_fromLocation(const Location& fix,
                                                                        const Location& /*previous*/) {
    takeFix(fix);
}

void LocationProvider::takeFix(const Location& fix) {
    assert(pellox::foundation::isMainThread());
    const double h = fix.horizontalAccuracy;
    m_firstLocation = 0;
    // Read before the status is overwritten, or the first fix after waiting could not be told from
    // later ones.
    const bool fixesBegin = m_GpsLocationStatus != GpsLocationStatus::kFixes;
    m_GpsLocationStatus = GpsLocationStatus::kFixes;
    m_gps_range = h;
    m_gps_curSpeed = truncated<int16_t>(fix.speed);
    if (m_gps_curSpeed > m_gps_maxSpeed && m_gps_curSpeed >= 1) m_gps_maxSpeed = m_gps_curSpeed;

    // Only the kPoorFix bit changes below: flags 4 become 6 on an 80 m fix and return to 4 on a 30
    // m one.
    const int flagsBefore = locationFlags();
    if (h > kGoodAccuracy) {
        setLocationFlags(flagsBefore | LocationFlags::kPoorFix);
    } else {
        m_StopGPSTimes = kStopGpsSecondsAfterGoodFix;
        setLocationFlags(flagsBefore & ~LocationFlags::kPoorFix);
    }
    const bool background = hooks_.isInBackground && hooks_.isInBackground() == 1;
    // Without the hook the app counts as in the foreground. After StartGPS a first poor fix starts
    // a 600 s timer; a 30 m fix cancels it, and the next poor one starts 1800 s.
    if (background && backgroundGpsOff() == 0 && !(flagsBefore & LocationFlags::kStoppedGps)) {
        if (h > kGoodAccuracy) {
            startGPStimer();
        } else {
            stopGPSTimer();
        }
    }

    // The screens hear of the first fix after waiting even when its accuracy is the last one's.
    const int precision = truncated<int>(h);
    if (precision != m_gpsPrecision || fixesBegin) {
        m_gpsPrecision = precision;
        fire(EVENT_ID_LOCATION_STATE_CHANGED);
    }

    // A 150 m fix passes until one of 100 m or better has come; after that it is dropped and
    // starts the re-locate timer. Further coarse fixes do not restart the timer, so the wait is
    // counted from the first one dropped.
    if (h > kFilterAccuracy && m_bIsFilerLocation == 1) {
        if (!m_againLocationTimer.isValid()) {
            m_againLocationTimer =
                pellox::foundation::Timer::scheduledTimer(kRelocateSeconds, true, [this] { doCellLocation(); });
        }
        return;
    }
    if (h <= kFilterAccuracy) {
        m_bIsFilerLocation = 1;
        m_againLocationTimer.invalidate();
    }

    if (hooks_.setUFOAccuracy) hooks_.setUFOAccuracy(h);

    // Measured from the last fix that got past this line, so slow movement adds up: in steps of 2
    // m along a line, the fixes at 2 m and 4 m are dropped and the one at 6 m passes.
    if (lastGpsInfo && GEOHelper::calcDistanceOnEarth(unitsOf(*lastGpsInfo), unitsOf(fix)) <= kDistanceFilter) return;

    // The simulated drive (SimulatorGuide::getSimulatorStatus): while it runs, fixes only
    // move lastGpsInfo.
    const bool simulating = hooks_.simulatorRunning && hooks_.simulatorRunning();
    if (!simulating) {
        if (fixSink_) {
            fixSink_(fix);
        } else {
            RoadMatchingService::addGPSPos(fix);
        }
    }
    lastGpsInfo = fix;
}

void LocationProvider::doCellLocation() {
    // The timer repeats, so it is ended here on its first firing.
    m_againLocationTimer.invalidate();
    m_bIsFilerLocation = 0;
}

void LocationProvider::locationManager_didUpdateHeading(LocationManager& /*manager*/, const Heading& heading) {
    const double t = heading.trueHeading;
    // The getter keeps the heading as received; only the cursor hook gets the one turned for the
    // screen. At orientation 3, 350 becomes 440 % 360 = 80, while orientation 1 keeps the
    // fraction.
    m_gpsAngel = t;
    const int orientation = hooks_.interfaceOrientation ? hooks_.interfaceOrientation() : 1;
    double angle = t;
    if (std::isfinite(t) && std::fabs(t) < 1e6) {  // the whole-degree turns stay in range
        if (orientation == 2) angle = static_cast<int>(t + 180) % 360;
        if (orientation == 3) angle = static_cast<int>(t + 90) % 360;
        if (orientation == 4) angle = static_cast<int>(t + 270) % 360;
    }
    if (hooks_.setUFOAngle) hooks_.setUFOAngle(static_cast<float>(angle));
    fire(EVENT_ID_LOCATION_STATE_CHANGED);
    fire(EVENT_ID_HEADING_CHANGED);
}

void LocationProvider::startGPStimer() {
    // Called for each poor fix in the background; restarting a running timer would put off its end
    // for as long as such fixes kept coming.
    if (m_StopGPStimer.isValid()) return;
    m_StopGPStimer = pellox::foundation::Timer::scheduledTimer(m_StopGPSTimes, true, [this] { stoGPS(); });
}

void LocationProvider::stopGPSTimer() { m_StopGPStimer.invalidate(); }

void LocationProvider::stoGPS() {
    const int flags = locationFlags();
    // Once set, the flag also keeps takeFix from starting the timer again. This class never clears
    // it, so that is left to whoever shares the flags.
    if (flags & LocationFlags::kStoppedGps) return;
    StopGPS();
    setLocationFlags(flags | LocationFlags::kStoppedGps);
    stopGPSTimer();
}
