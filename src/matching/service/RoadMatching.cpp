/*
 * Holds the engine's side of positions going in and out, its listeners, the route hand-over,
 * saving and resetting. Fixes enter through addPos() and wait in gpsQueue for the step, while
 * simulated positions skip the queue. Positions go out through onLocationChanged(), where the
 * pause decides which kind passes. The last output is restored from the settings in the
 * constructor and written back by saveAfterStep() and endOfDrive(). A reset is only requested from
 * outside; resetstatus() carries it out.
 */
#include "matching/service/RoadMatching.h"

#include <algorithm>

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/location/GyroManage.h"
#include "matching/match/MatchRecords.h"
#include "matching/prefetch/DataPrefetch.h"
#include "matching/prefetch/DataPrefetchService.h"
#include "matching/route/RGRouteMatching.h"
#include "matching/service/LastPosition.h"
#include "matching/service/LocationChangeListener.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"

namespace {

// setMathingModle: these values make the type automatic.
constexpr int kAutoModle = 2;
constexpr int kAutoModleToo = 3;

}  // namespace

RoadMatching::RoadMatching(const RoadMatchingEnv& env)
    : pool_(env.pool ? *env.pool : *MemoryData::Instance()),
      net_(env.net),
      driveStatus_(env.driveStatus ? *env.driveStatus : DriveStatus::instance()),
      settings_(env.settings ? env.settings : &EDBManger::Instance()),
      feedsPrefetch_(env.threads && !env.pool && !env.net),
      matchdegreemodel(MatchLocationType::kGps, pool_, driveStatus_),
      explore(pool_),
      effect_(std::make_unique<EffectDevice>(pool_, env.net, env.threads)) {
    // Restored before the engine registers itself below, so that a call from the drive status or
    // the estimate finds a position to start from. Without a readable setting this is the default
    // position.
    const GeoLocation restored =
        lastposition::parseOrDefault(settings_->edb_db_get_single_val_str(EDBSettingSlot::Str::LastMatchedPosition));
    lastDrawLocation.longitude = restored.longitude;
    lastDrawLocation.latitude = restored.latitude;
    driveStatus_.setLocationListener(this, this);
    effect_->setEffectDeviceDele(this);
    // The road-network prefetch tells this engine of route changes and the cells ahead.
    if (feedsPrefetch_) DataPrefetch::instance()->setDataPrefetchDel(this);
}

// Whatever may still call this engine is cut off before its members go: first the prefetch, then
// the drive status, which can be the shared instance and outlive the engine, then the threads.
RoadMatching::~RoadMatching() {
    if (feedsPrefetch_) {
        // Its thread ends first, so that no call reaches this engine while it goes.
        DataPrefetch::instance()->setDataPrefetchDel(nullptr);
        DataPrefetchService::Release();
    }
    driveStatus_.setLocationListener(nullptr, nullptr);
    stopThreads();
    effect_.reset();
}

// The threads end before the held-back write, so that it stores the last position they left. A
// second call, as when the service stops the engine before destroying it, has no write left to
// make. The step must no longer run here, since endOfDrive() uses the step's unguarded fields.
void RoadMatching::stopThreads() {
    if (std::shared_ptr<RGRouteMatching> route = routeMatching()) route->join();
    effect_->stop();
    endOfDrive();
}

void RoadMatching::clearNetworkData() {
    net().clearMMData();
}

NetWork& RoadMatching::net() const {
    return net_ ? *net_ : *NetWork::Instance();
}

// --- positions in -----------------------------------------------------------------------

void RoadMatching::addPos(const LocationOut& position) {
    // Goes out on the caller's thread without taking the lock here, because onLocationChanged()
    // takes it itself and the mutex is not recursive.
    if (position.provider == PositionProvider::kSimulated) {
        onLocationChanged(position);
        return;
    }
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    // The newest is at the front, so the oldest waiting fix is at the back. The queue holds
    // LocationInt, so only that part of the position is kept.
    gpsQueue.push_front(position);
}

size_t RoadMatching::waitingFixes() {
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    return gpsQueue.size();
}

// --- positions out ----------------------------------------------------------------------

void RoadMatching::onLocationChanged(const LocationOut& location) {
    // While a simulated drive runs only its positions go out; otherwise only the others,
    // so that an estimate still running from a fix does not fight the simulated car.
    const bool simulated = location.provider == PositionProvider::kSimulated;
    // With pause_ at 1 a matched position compares false with true and passes, and a simulated one
    // compares true with true and is dropped. With pause_ at 0 it is the other way round.
    if (simulated == (pause_.load() != 0)) return;
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    // Calling under the lock means that once removeLocationChangle() has returned, no call into
    // that listener is still running.
    for (LocationChangeListener* listener : effectDeviceDelegate) listener->onLocationChanged(location);
}

void RoadMatching::onLocationChanged_Status(const LocationOut& location, int status) {
    std::vector<DriveStatusDelegate*> listeners;
    {
        std::lock_guard<std::mutex> guard(listLock_);
        // The list is copied and the lock let go before the calls, so a listener may register
        // another one from inside its call. The two prefetch calls below do the same.
        listeners = driveStatusDelegate;
    }
    for (DriveStatusDelegate* listener : listeners) listener->onLocationChanged_Status(location, status);
}

void RoadMatching::routeChange(uint8_t hasRoute) {
    std::vector<DataPrefetchListener*> listeners;
    {
        std::lock_guard<std::mutex> guard(listLock_);
        listeners = dataprefetchDelegate;
    }
    for (DataPrefetchListener* listener : listeners) listener->routeChange(hasRoute);
}

void RoadMatching::receiveRect(const std::vector<GeoRect>& rects) {
    std::vector<DataPrefetchListener*> listeners;
    {
        std::lock_guard<std::mutex> guard(listLock_);
        listeners = dataprefetchDelegate;
    }
    for (DataPrefetchListener* listener : listeners) listener->receiveRect(rects);
}

LocationOut RoadMatching::getLastOutLocation() {
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    return lastDrawLocation;
}

void RoadMatching::setLastOutLocation(const LocationOut& location) {
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    lastDrawLocation = location;
}

void RoadMatching::saveLastOutLocation() {
    // getLastOutLocation() returns a copy and frees the lock, so adding fixes does not wait for
    // the settings store.
    writeLastPosition(getLastOutLocation());
}

// With fixes at 100, 101 and 102 seconds the first writes, the second is held back because 1.0 is
// not more than the limit, and the third writes. A fix at 50 after that writes at once.
void RoadMatching::saveAfterStep(double fixTime) {
    // A clock that went back is another drive (or log): its first step writes.
    if (savedAt_ && fixTime >= *savedAt_ && fixTime - *savedAt_ <= kSaveEverySeconds) {
        savePending_ = true;
        return;
    }
    saveLastOutLocation();
    savedAt_ = fixTime;
    savePending_ = false;
}

void RoadMatching::endOfDrive() {
    // savePending_ is a plain field of the step, so this runs on the step's thread or after that
    // thread has ended.
    if (!savePending_) return;
    saveLastOutLocation();
    savePending_ = false;
}

void RoadMatching::writeLastPosition(const LocationOut& location) {
    settings_->edb_db_set_single_str_val_type(lastposition::format(location.longitude, location.latitude),
                                              EDBSettingSlot::Str::LastMatchedPosition);
}

// --- listeners --------------------------------------------------------------------------

void RoadMatching::setLocationChangle(LocationChangeListener* listener) {
    // Null is refused here because the calls go out without a check. A listener registered twice
    // is called twice for each position.
    if (!listener) return;
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    effectDeviceDelegate.push_back(listener);
}

void RoadMatching::removeLocationChangle(LocationChangeListener* listener) {
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    // Removes every entry of this listener, also when it was registered more than once.
    std::erase(effectDeviceDelegate, listener);
}

void RoadMatching::setdataDele(DataPrefetchListener* listener) {
    if (!listener) return;
    std::lock_guard<std::mutex> guard(listLock_);
    dataprefetchDelegate.push_back(listener);
}

void RoadMatching::setDriveStatusdele(DriveStatusDelegate* listener) {
    if (!listener) return;
    std::lock_guard<std::mutex> guard(listLock_);
    driveStatusDelegate.push_back(listener);
}

// --- control ----------------------------------------------------------------------------

void RoadMatching::setPause(uint8_t pause) {
    // Stored before the position is sent again, because onLocationChanged() reads it: with 0 still
    // in place the matched position would be dropped.
    pause_.store(pause);
    // Back from a simulated drive the cursor returns to the last matched position.
    if (pause != 0) onLocationChanged(getLastOutLocation());
}

std::shared_ptr<RGRouteMatching> RoadMatching::routeMatching() const {
    std::lock_guard<std::mutex> guard(routeLock_);
    // The caller gets a shared reference, so the object stays alive in its hands even if
    // setRGRoute() replaces it meanwhile.
    return rgRouteMatch;
}

// The hand-over lock is held throughout, so two routes never cross. routeLock_ is held only for
// the swaps, so routeMatching() does not wait for the old thread to end and finds none in between.
void RoadMatching::setRGRoute(std::shared_ptr<const RoutePoints> route) {
    std::lock_guard<std::mutex> handOver(routeHandOver_);
    std::shared_ptr<RGRouteMatching> old;
    {
        std::lock_guard<std::mutex> guard(routeLock_);
        old = std::move(rgRouteMatch);
    }
    if (old) {
        // The old route's thread ends here; the scoring model lets go of it at its next
        // step, the estimate now.
        old->setRgRoutelist(nullptr);
        old->join();
        effect_->setRGRouteMatching(nullptr);
    }
    if (!route) {
        if (feedsPrefetch_) DataPrefetch::instance()->setRgRouteList(nullptr);
        return;
    }
    // One point makes no line to match against. The previous route matching has already ended
    // above, so there is none from here on.
    if (route->size() < 2) return;
    auto fresh = std::make_shared<RGRouteMatching>(pool_, net_, true);
    // The clock mode is set before the route, and the object is published only after both, so
    // others see it fully set up.
    fresh->setHandClock(hand_);
    fresh->setRgRoutelist(route);
    {
        std::lock_guard<std::mutex> guard(routeLock_);
        rgRouteMatch = fresh;
    }
    effect_->setRGRouteMatching(fresh);
    if (fresh->hasRoute() && feedsPrefetch_) DataPrefetch::instance()->setRgRouteList(route);
}

void RoadMatching::setHandClock(bool on) {
    // Stored first, so that a route matching made from now on takes the new mode in setRGRoute().
    hand_ = on;
    if (std::shared_ptr<RGRouteMatching> route = routeMatching()) route->setHandClock(on);
    effect_->setHandClock(on);
}

bool RoadMatching::idle() {
    const std::shared_ptr<RGRouteMatching> route = routeMatching();
    return (!route || route->idle()) && !net().fetching();
}

void RoadMatching::setMathingModle(int modle) {
    if (modle == kAutoModle || modle == kAutoModleToo) {
        // matchType keeps its value, so getMathingModle() goes on giving the last type until it is
        // decided anew.
        isAutoMatchType_ = true;
        return;
    }
    // The type is stored before the flag falls, so that a reader who sees the automatic choice off
    // finds the new type.
    matchType = modle;
    isAutoMatchType_ = false;
    GyroManage::Instance().setCarModel(modle);
}

void RoadMatching::setResetstatus() {
    std::lock_guard<std::mutex> guard(m_RoadmatchLock);
    // Only a request, since the fields to clear belong to the step's thread and have no lock.
    _IsReset = true;
}

void RoadMatching::resetstatus() {
    {
        std::lock_guard<std::mutex> guard(m_RoadmatchLock);
        if (!_IsReset) return;
        // Cleared before the work starts, so a request that comes in during the reset leads to
        // another one.
        _IsReset = false;
    }
    walkCnt_ = 0;
    isGpsLocation = 0;
    // A type fixed through setMathingModle() is lost here and the choice is automatic again. The
    // queue, the listeners, the route and the last output stay as they are.
    isAutoMatchType_ = true;
    matchType = MatchType::kAuto;
    explore.clear();
    matchdegreemodel.clear();
    lastGpsMatchInfo_.reset();
    driveStatus_.resetstatus();
    if (feedsPrefetch_) DataPrefetchService::setResetPrefetch();
}
