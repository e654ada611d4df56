// The location provider: starts and stops GPS and compass updates, filters fixes by
// accuracy and distance, hands the good ones to map matching, keeps accuracy, speed and
// heading for the screens, gives the map cursor its accuracy and heading, and stops GPS
// after a while in the background when fixes stay poor. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/events/EventIds.h"
#include "matching/location/FixSink.h"
#include "matching/location/LocationProviderHooks.h"
#include "platform/foundation/Timer.h"
#include "platform/location/LocationManager.h"

// Events to the screens: EVENT_ID_LOCATION_STATE_CHANGED (authorisation, accuracy or
// heading) and EVENT_ID_HEADING_CHANGED.

// GpsLocationStatus
namespace GpsLocationStatus {
inline constexpr int kOff = 0;       // location off or not authorised
inline constexpr int kFixes = 1;     // fixes arriving
inline constexpr int kWaiting = 2;   // authorised, waiting for a fix
}  // namespace GpsLocationStatus

// Location flags shared with the application delegate.
namespace LocationFlags {
inline constexpr int kPoorFix = 2;     // the last fix was worse than 50 m: the stop timer is wanted
inline constexpr int kStoppedGps = 4;  // the stop timer stopped GPS
}  // namespace LocationFlags

class LocationProvider : public pellox::location::LocationManagerDelegate {
  public:
    static constexpr double kDistanceFilter = 5.0;        // metres, platform and own filter
    static constexpr double kHeadingFilter = 3.0;         // degrees
    static constexpr double kFilterAccuracy = 100.0;      // coarser fixes are dropped once one this good came
    static constexpr double kGoodAccuracy = 50.0;         // better fixes lengthen the stop timer
    static constexpr double kRelocateSeconds = 1800.0;    // coarse fixes are taken again after this
    static constexpr int kStopGpsSeconds = 600;
    static constexpr int kStopGpsSecondsAfterGoodFix = 1800;

    // The process's provider, created on the first call.
    static LocationProvider& GetInstance();

    LocationProvider() = default;
    ~LocationProvider() override;
    LocationProvider(const LocationProvider&) = delete;
    LocationProvider& operator=(const LocationProvider&) = delete;

    // The layers above fill in their own hooks.
    LocationProviderHooks& hooks() { return hooks_; }
    // Where fixes that pass the filters go instead of map matching
    // (RoadMatchingService::addGPSPos): tests that watch the filters alone.
    void setFixSink(FixSink sink) { fixSink_ = std::move(sink); }

    void Init();
    void StartGPS();
    void StopGPS();
    void StartGyro();
    void StopGyro();
    int getLocationStatus() const { return m_GpsLocationStatus; }
    uint8_t getlocationServicesEnabled() const;
    double getGyroAngel() const { return m_gpsAngel; }
    int getGPSPrecision() const { return m_gpsPrecision; }
    int16_t getCurSpeed() const { return m_gps_curSpeed; }
    int16_t getMaxSpeed() const { return m_gps_maxSpeed; }
    double getRange() const { return m_gps_range; }
    const std::optional<pellox::location::Location>& getLastGpsInfo() const { return lastGpsInfo; }

    // The background stop timer.
    void startGPStimer();
    void stopGPSTimer();
    bool hasStopGPSTimer() const { return m_StopGPStimer.isValid(); }
    int stopGPSTimes() const { return m_StopGPSTimes; }
    void stoGPS();
    // The re-locate timer ends the filtering of coarse fixes.
    void doCellLocation();
    bool hasRelocateTimer() const { return m_againLocationTimer.isValid(); }
    bool isFilteringCoarseFixes() const { return m_bIsFilerLocation != 0; }

    pellox::location::LocationManager* locationManager() const { return m_LocationMng.get(); }

    // The platform's delegate operations.
    void locationManager_didUpdateLocations(pellox::location::LocationManager& manager,
                                            const std::vector<pellox::location::Location>& fixes) override;
    void locationManager_didUpdateToLocation_fromLocation(const pellox::location::Location& fix,
                                                          const pellox::location::Location& previous);
    void locationManager_didUpdateHeading(pellox::location::LocationManager& manager,
                                          const pellox::location::Heading& heading) override;
    void locationManager_didChangeAuthorizationStatus(pellox::location::LocationManager& manager, int status) override;
    void locationManager_didFailWithError(pellox::location::LocationManager& manager, int error) override;

  private:
    void takeFix(const pellox::location::Location& fix);
    void fire(uint16_t eventId) const;
    int locationFlags() const;
    void setLocationFlags(int flags);
    int backgroundGpsOff() const;

    LocationProviderHooks hooks_;
    FixSink fixSink_;
    int ownFlags_ = 0;  // the flags while the UI state does not keep them

    std::unique_ptr<pellox::location::LocationManager> m_LocationMng;
    uint8_t m_firstLocation = 1;
    uint8_t m_bIsFilerLocation = 0;
    pellox::foundation::Timer m_againLocationTimer;
    pellox::foundation::Timer m_StopGPStimer;
    int m_StopGPSTimes = kStopGpsSeconds;
    double m_gpsAngel = 0.0;
    int m_gpsPrecision = 0;
    int16_t m_gps_curSpeed = 0;
    int16_t m_gps_maxSpeed = 0;
    double m_gps_range = 0.0;
    int gpsAuthorizationStatus = pellox::location::AuthorizationStatus::kAuthorized;
    int m_GpsLocationStatus = GpsLocationStatus::kOff;
    std::optional<pellox::location::Location> lastGpsInfo;
};
