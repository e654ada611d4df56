// The location service as the engine sees it: managers that deliver fixes and headings
// to their delegate on the main thread, each with its own distance and heading filter,
// over the process's one receiver (LocationSource). Without a receiver, location services
// are off; with one, they are on and authorised.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/Location.h"
#include "platform/location/LocationSource.h"

namespace pellox::location {

class LocationManager;

class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    // Fixes in time order, the newest last.
    virtual void locationManager_didUpdateLocations(LocationManager& manager, const std::vector<Location>& fixes) = 0;
    virtual void locationManager_didUpdateHeading(LocationManager& manager, const Heading& heading) = 0;
    virtual void locationManager_didChangeAuthorizationStatus(LocationManager& manager, int status) = 0;
    virtual void locationManager_didFailWithError(LocationManager& manager, int error) = 0;
};

class LocationManager {
  public:
    static constexpr double kFilterNone = -1.0;

    // Main thread only, like every operation here.
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Not owned. Setting one tells it the current authorisation soon after, on the main
    // queue, as the phone platform does.
    void setDelegate(LocationManagerDelegate* delegate);
    // A fix closer than this to the last one delivered is held back (metres).
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    // A heading that turned less than this since the last one delivered is held back.
    void setHeadingFilter(double degrees) { headingFilter_ = degrees; }
    double distanceFilter() const { return distanceFilter_; }
    double headingFilter() const { return headingFilter_; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    // Nothing happens without a compass.
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingLocation() const { return updatingLocation_; }
    bool isUpdatingHeading() const { return updatingHeading_; }

    // The last fix delivered to the delegate.
    const std::optional<Location>& location() const { return last_; }
    // Fixes from the receiver that failed the sanity check and were dropped.
    int droppedFixes() const { return dropped_; }

    static bool locationServicesEnabled();
    static bool headingAvailable();
    static int authorizationStatus();

    // Replaces the process's receiver (null: none). Managers that are updating move over
    // to the new one, and every delegate hears the new authorisation.
    static void setSource(std::unique_ptr<LocationSource> source);
    // The receiver, opened from PELLOX_LOCATION on first use when none was set.
    static LocationSource* source();

    // For the receiver hub: one fix or heading to apply the filters to.
    void deliverFix(const Location& fix);
    void deliverHeading(const Heading& heading);
    void deliverFailure(int error);
    void deliverAuthorization(int status);

  private:
    LocationManagerDelegate* delegate_ = nullptr;
    double distanceFilter_ = kFilterNone;
    double headingFilter_ = 1.0;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
    std::optional<Location> last_;
    std::optional<double> lastHeading_;
    int dropped_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for work posted to the main queue
};

// The setting that names the receiver: "replay:FILE" (an NMEA log replayed on the UI
// clock) or "gpsd[:HOST[:PORT]]" (a live receiver through gpsd).
inline constexpr const char* kLocationSourceEnv = "PELLOX_LOCATION";

// Opens the receiver a setting names; null with a reason when it cannot.
std::unique_ptr<LocationSource> openLocationSource(const std::string& spec, std::string* error = nullptr);
// The same for the value of PELLOX_LOCATION, with the line that tells the user which
// receiver is used, or why the value cannot be used and that there is none.
std::unique_ptr<LocationSource> openLocationSetting(const std::string& spec, std::string* notice);
// The same as the process opens it: a value that cannot be used is said on standard
// error; which receiver serves is debug output, printed only by a debug-log build.
std::unique_ptr<LocationSource> openLocationFromSetting(const std::string& spec);

}  // namespace pellox::location
