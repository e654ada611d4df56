/*
 * Shares one receiver among the managers, on the main thread. A manager that starts or stops
 * updates enters or leaves the hub's wanting list, and the receiver is started when that list gets
 * its first entry and stopped when it empties. What the receiver sends goes to each wanting
 * manager, which applies its own filters before it calls its delegate.
 */
#include "platform/location/LocationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSource.h"

namespace pellox::location {
namespace {

// The process's receiver and the managers over it; main thread only.
struct Hub {
    bool opened = false;  // the setting was looked at
    std::unique_ptr<LocationSource> source;
    bool running = false;
    std::vector<LocationManager*> managers;
    std::vector<LocationManager*> wanting;  // updating location or heading
    int dispatching = 0;
    // A source replaced from inside one of its own callbacks lives until the call returns.
    std::vector<std::unique_ptr<LocationSource>> retired;

    void openFromSetting() {
        if (opened) return;
        // Set before the result is known, so a setting that is absent or cannot be used is not
        // tried again.
        opened = true;
        if (source) return;
        const char* spec = std::getenv(kLocationSourceEnv);
        if (!spec || !*spec) return;
        source = openLocationFromSetting(spec);
    }

    void update() {
        const bool want = source && !wanting.empty();
        if (want == running) return;
        // Changed before the calls below, because a source may send a failure or a heading from
        // inside start(), and a delegate that then stops updates comes back through here.
        running = want;
        if (!want) {
            source->stop();
            return;
        }
        LocationSource::Handlers h;
        h.fix = [this](const Location& fix) { dispatch([&](LocationManager* m) { m->deliverFix(fix); }); };
        h.heading = [this](const Heading& heading) {
            dispatch([&](LocationManager* m) { m->deliverHeading(heading); });
        };
        h.failure = [this](int error) { dispatch([&](LocationManager* m) { m->deliverFailure(error); }); };
        source->start(std::move(h));
    }

    // A delegate may stop updates or destroy its manager from inside the call.
    template <typename F>
    void each(const std::vector<LocationManager*>& list, F f) {
        // The copy keeps the loop sound while callbacks change the list. A manager added meanwhile
        // waits for the next event.
        const std::vector<LocationManager*> copy = list;
        for (LocationManager* m : copy) {
            if (std::find(list.begin(), list.end(), m) != list.end()) f(m);
        }
    }

    template <typename F>
    void dispatch(F f) {
        ++dispatching;
        each(wanting, f);
        if (--dispatching == 0) retired.clear();
    }

    // Location and heading share one entry per manager, so a caller that stops one of them passes
    // whether the other is still on.
    void setWanting(LocationManager* m, bool want) {
        auto it = std::find(wanting.begin(), wanting.end(), m);
        if (want && it == wanting.end()) wanting.push_back(m);
        if (!want && it != wanting.end()) wanting.erase(it);
        update();
    }
};

Hub& hub() {
    static Hub* h = new Hub;  // managers may go during exit
    h->openFromSetting();
    return *h;
}

// Great-circle distance in metres between two WGS-84 positions.
double metresBetween(const Location& a, const Location& b) {
    constexpr double kEarthRadius = 6378137.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRad;
    const double dLon = (b.longitude - a.longitude) * kRad;
    const double s = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift s just over 1 for opposite points, where asin would give NaN. One degree
    // along a meridian comes to about 111,319 m.
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, s)));
}

}  // namespace

LocationManager::LocationManager() { hub().managers.push_back(this); }

LocationManager::~LocationManager() {
    Hub& h = hub();
    h.managers.erase(std::remove(h.managers.begin(), h.managers.end(), this), h.managers.end());
    h.setWanting(this, false);
}

void LocationManager::setDelegate(LocationManagerDelegate* delegate) {
    delegate_ = delegate;
    if (!delegate) return;
    // The posted call may run after this manager is gone; the weak pointer expires with it. The
    // status is read when the call runs, and goes to the delegate set by then.
    std::weak_ptr<int> alive = alive_;
    foundation::performOnMainThread([this, alive] {
        if (alive.lock()) deliverAuthorization(authorizationStatus());
    });
}

void LocationManager::startUpdatingLocation() {
    updatingLocation_ = true;
    hub().setWanting(this, true);
}

void LocationManager::stopUpdatingLocation() {
    updatingLocation_ = false;
    hub().setWanting(this, updatingHeading_);
}

void LocationManager::startUpdatingHeading() {
    if (!headingAvailable()) return;
    updatingHeading_ = true;
    hub().setWanting(this, true);
}

void LocationManager::stopUpdatingHeading() {
    updatingHeading_ = false;
    // Without this the first heading after a restart could be held back by the filter.
    lastHeading_.reset();
    hub().setWanting(this, updatingLocation_);
}

bool LocationManager::locationServicesEnabled() { return hub().source != nullptr; }

bool LocationManager::headingAvailable() {
    const Hub& h = hub();
    return h.source && h.source->hasCompass();
}

int LocationManager::authorizationStatus() {
    return hub().source ? AuthorizationStatus::kAuthorized : AuthorizationStatus::kNotDetermined;
}

void LocationManager::setSource(std::unique_ptr<LocationSource> source) {
    Hub& h = hub();
    if (h.running) {
        h.source->stop();
        // Lets update() below see a change and start the new receiver; with the flag still set it
        // would return early.
        h.running = false;
    }
    if (h.dispatching > 0 && h.source) h.retired.push_back(std::move(h.source));
    h.source = std::move(source);
    for (LocationManager* m : h.managers) {
        // The flag stays off: a later receiver with a compass does not turn it on again.
        if (m->updatingHeading_ && !headingAvailable()) m->updatingHeading_ = false;
    }
    h.wanting.clear();
    for (LocationManager* m : h.managers) {
        if (m->updatingLocation_ || m->updatingHeading_) h.wanting.push_back(m);
    }
    // What the new source sends from inside start() reaches the delegates before the authorisation
    // does.
    h.update();
    const int status = authorizationStatus();
    h.each(h.managers, [&](LocationManager* m) { m->deliverAuthorization(status); });
}

LocationSource* LocationManager::source() { return hub().source.get(); }

void LocationManager::deliverFix(const Location& fix) {
    // A manager that wants only headings is in the wanting list too, so fixes arrive here for it.
    if (!updatingLocation_) return;
    if (!isPlausible(fix)) {
        ++dropped_;
        return;
    }
    // Measured from the last fix delivered, not the last received, so slow movement adds up: with
    // a filter of 10 m, steps of 4 m in a line are held at 4 and 8 and pass at 12.
    if (last_ && distanceFilter_ > 0 && metresBetween(*last_, fix) < distanceFilter_) return;
    // Stored first, so location() already gives this fix inside the delegate. No member is touched
    // after that call, which may destroy the manager.
    last_ = fix;
    if (delegate_) delegate_->locationManager_didUpdateLocations(*this, {fix});
}

void LocationManager::deliverHeading(const Heading& heading) {
    if (!updatingHeading_ || !std::isfinite(heading.magneticHeading) || !std::isfinite(heading.trueHeading)) return;
    const double value = heading.trueHeading >= 0 ? heading.trueHeading : heading.magneticHeading;
    if (lastHeading_ && headingFilter_ > 0) {
        // The remainder takes the short way round: from 359.5 to 0.8 is a turn of 1.3 degrees, not
        // 358.7, and passes the default filter of 1.
        const double turn = std::fabs(std::remainder(value - *lastHeading_, 360.0));
        if (turn < headingFilter_) return;
    }
    lastHeading_ = value;
    if (delegate_) delegate_->locationManager_didUpdateHeading(*this, heading);
}

void LocationManager::deliverFailure(int error) {
    if (delegate_) delegate_->locationManager_didFailWithError(*this, error);
}

void LocationManager::deliverAuthorization(int status) {
    if (delegate_) delegate_->locationManager_didChangeAuthorizationStatus(*this, status);
}

}  // namespace pellox::location
