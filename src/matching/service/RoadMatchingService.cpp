/*
 * Gives the process one matching service, made on demand, behind static calls that may come from
 * different threads. Calls that need the engine go through current(), which counts them in with a
 * Held, and Start() and Release() wait for that count to fall to zero before they destroy the
 * service. A platform fix is converted, queued in the engine and announced by an event, which
 * wakes the worker thread for one matching step. The counters of fixes in and fixes taken tell
 * idle() whether the steps have caught up.
 */
#include "matching/service/RoadMatchingService.h"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/LocationEncode.h"
#include "engine/os/EventWorker.h"
#include "engine/os/UPF.h"
#include "engine/diag/DebugInfo.h"
#include "matching/location/GyroManage.h"
#include "matching/log/MmLog.h"
#include "matching/log/MmlogThread.h"
#include "matching/service/RoadMatching.h"
#include "matching/store/NetWork.h"
#include "matching/records/GEOHelper.h"
#include "platform/life/WayOut.h"

namespace {

// The lock guards the service pointer and the service's count of running calls; callEnded is
// signalled each time that count drops.
struct Current {
    std::mutex lock;
    std::condition_variable callEnded;
    std::unique_ptr<RoadMatchingService> service;
};

// Never destroyed: the way out releases the service, before statics go.
Current& process() {
    static Current* all = new Current;
    return *all;
}

void releaseOnTheWayOut() {
    pellox::life::atWayOut(pellox::life::Stage::kMatching, "map matching", &RoadMatchingService::Release);
}

bool inRange(double value, double limit) {
    // The limit itself is allowed, so a latitude of exactly 90 passes. NaN and infinities do not.
    return std::isfinite(value) && std::abs(value) <= limit;
}

}  // namespace

// Keeps the service alive for as long as a call uses it: the count taken in current() is given
// back in the destructor. An empty one stands for no service and counts nothing.
class RoadMatchingService::Held {
  public:
    Held() = default;
    // Counted in by the caller, under the process's lock.
    explicit Held(RoadMatchingService* service) : service_(service) {}
    // The source is left empty, so the count is given back once and not twice.
    Held(Held&& other) noexcept : service_(std::exchange(other.service_, nullptr)) {}
    Held& operator=(Held&&) = delete;
    ~Held() {
        if (!service_) return;
        Current& all = process();
        // The count changes under the lock that takeAway() waits with, so the wake-up cannot be
        // lost. The service may be destroyed as soon as the lock is free, so it is not touched
        // after that.
        std::lock_guard<std::mutex> guard(all.lock);
        --service_->calls_;
        all.callEnded.notify_all();
    }
    RoadMatchingService* operator->() const { return service_; }
    RoadMatchingService* get() const { return service_; }
    explicit operator bool() const { return service_ != nullptr; }

  private:
    RoadMatchingService* service_ = nullptr;
};

// Called with the process's lock held. The pointer is moved out first, so new callers no longer
// find this service, and then the wait frees the lock so that running calls can end. A thread that
// still has a Held on the service must not come here, as it would wait for itself. The caller
// destroys the result with the lock released.
std::unique_ptr<RoadMatchingService> RoadMatchingService::takeAway(std::unique_lock<std::mutex>& held) {
    Current& all = process();
    std::unique_ptr<RoadMatchingService> gone = std::move(all.service);
    if (gone) all.callEnded.wait(held, [&] { return gone->calls_ == 0; });
    return gone;
}

RoadMatchingService::RoadMatchingService(const RoadMatchingEnv& env)
    : engine_(std::make_unique<RoadMatching>(env)) {
    // Made after the engine, which its function uses. Its thread is started by the first event and
    // not here.
    worker_ = std::make_unique<EventWorker>(
        "RoadMatching Evebt",
        [this](uint32_t bits) {
            if (bits & kWorkBit) {
                // Read first: every fix counted so far is in the queue the step takes.
                const uint64_t queued = fixesIn_.load();
                engine_->correcting();
                steps_.fetch_add(1);
                // Three fixes queued before one wake-up give a single step and set this to 3. A
                // fourth that arrives during the step makes fixesIn_ 4, so idle() stays false
                // until the next step.
                fixesTaken_.store(queued);
            }
            // Comes after the step when both bits arrive together, so the write that step held
            // back is included.
            if (bits & kEndDriveBit) engine_->endOfDrive();
            return true;
        },
        [] { return UPF_WAIT_FOREVER; });
}

RoadMatchingService::~RoadMatchingService() {
    stop();
}

// The worker goes first, because stopThreads() finishes with the held-back write and uses fields
// that the step changes without a lock.
void RoadMatchingService::stop() {
    worker_->stop();
    engine_->stopThreads();
    m_playMmLog.reset();
}

RoadMatchingService::Held RoadMatchingService::current(bool make) {
    Current& all = process();
    std::lock_guard<std::mutex> guard(all.lock);
    // Not made anew once the way out released it: a late caller finds none.
    if (!all.service && make && pellox::life::servicesOpen()) {
        all.service = std::make_unique<RoadMatchingService>(RoadMatchingEnv{});
        releaseOnTheWayOut();
    }
    if (!all.service) return Held();
    // Counted before the lock is released, so takeAway() cannot miss this call.
    ++all.service->calls_;
    // Built directly in the caller's object. A temporary destroyed here would take the lock again
    // in its destructor and block.
    return Held(all.service.get());
}

RoadMatchingService* RoadMatchingService::Instance() {
    // The count ends with this statement, so the pointer does not keep the service alive. Its user
    // must make sure that no Start() or Release() runs meanwhile.
    return current().get();
}

void RoadMatchingService::Start(const RoadMatchingEnv& env) {
    Current& all = process();
    std::unique_lock<std::mutex> held(all.lock);
    // One made by a late caller meanwhile goes too: two engines must never share a drive
    // status or a store.
    while (all.service) {
        std::unique_ptr<RoadMatchingService> gone = takeAway(held);
        // The old service is destroyed without the lock, because its ending threads may call in
        // and need it. A new service can be made in that gap, hence the loop.
        held.unlock();
        gone.reset();
        held.lock();
    }
    all.service = std::make_unique<RoadMatchingService>(env);
    releaseOnTheWayOut();
}

void RoadMatchingService::Release() {
    std::unique_ptr<RoadMatchingService> gone;
    {
        Current& all = process();
        std::unique_lock<std::mutex> held(all.lock);
        gone = takeAway(held);
    }
    // Its threads end and it goes here, outside the lock: their last passes may call in
    // (and find none, or the next one).
    gone.reset();
}

void RoadMatchingService::setEvent(uint32_t bits) {
    // After the fix was queued: a step that counted it takes it.
    if (bits & kWorkBit) fixesIn_.fetch_add(1);
    // Starting here, on the first event, means that a service which is only asked for its state
    // runs no worker thread.
    worker_->start();
    worker_->sendEvent(bits);
}

std::optional<LocationInt> RoadMatchingService::toLocationInt(const PlatformLocation& fix, bool recorded) {
    // Checked before the casts below, since converting NaN or an infinity to an integer is
    // undefined.
    if (!inRange(fix.latitude, 90.0) || !inRange(fix.longitude, 180.0)) return std::nullopt;
    const GeoLocation raw(static_cast<int32_t>(fix.longitude * GEOHelper::kUnitsPerDegree),
                          static_cast<int32_t>(fix.latitude * GEOHelper::kUnitsPerDegree));
    GeoLocation offset(0, 0);
    LocationEncode(&raw, &offset);
    // The result starts at zero, so zero in both coordinates is taken as no position and the fix
    // is dropped.
    if (offset.longitude == 0 && offset.latitude == 0) return std::nullopt;
    // Cuts towards zero, so 359.6 becomes 359. NaN, infinities and values of 32767 or more become
    // -1, and the limit keeps the cast within 16 bits.
    const auto whole = [](double value) {
        // Accuracies and the course are small; anything else is no reading at all.
        return std::isfinite(value) && std::abs(value) < 32767.0 ? static_cast<int16_t>(value) : int16_t{-1};
    };
    LocationInt in;
    in.longitude = offset.longitude;
    in.latitude = offset.latitude;
    in.bearing = whole(fix.course);
    in.speed = std::isfinite(fix.speed) ? static_cast<float>(fix.speed) : -1.0f;
    in.decrypted = 1;
    in.altitude = std::isfinite(fix.altitude) ? static_cast<float>(fix.altitude) : 0.0f;
    in.time = fix.timestamp;
    in.frequency = 1;
    // The plain accuracy is the vertical one; the horizontal one goes into haccuracy.
    in.accuracy = whole(fix.verticalAccuracy);
    in.haccuracy = whole(fix.horizontalAccuracy);
    // A recorded fix is marked fine whatever its accuracy. A live one is coarse only above the
    // limit, so a NaN accuracy, which compares false, also gives fine.
    in.provider = !recorded && fix.horizontalAccuracy > kFineAccuracy ? PositionProvider::kGpsCoarse
                                                                       : PositionProvider::kGpsFine;
    return in;
}

void RoadMatchingService::addFix(const PlatformLocation& fix, bool recorded) {
    const std::optional<LocationInt> in = toLocationInt(fix, recorded);
    if (!in) return;
    LocationOut queued;
    static_cast<LocationInt&>(queued) = *in;
    engine_->addPos(queued);
    // Sent after the fix is queued; the other way round a step could run without it and still
    // count it as taken.
    setEvent(kWorkBit);
    MmLog& log = MmLog::Instance();
    if (log.m_bIsSaveLog()) {
        // The log gets both forms of the position: the one converted only to units, and the
        // encoded one that matching uses.
        LocationInt raw;
        raw.longitude = static_cast<int32_t>(fix.longitude * GEOHelper::kUnitsPerDegree);
        raw.latitude = static_cast<int32_t>(fix.latitude * GEOHelper::kUnitsPerDegree);
        log.writeLogWithLocation_andDestLocation(raw, *in);
        DebugInfo::addGpsDebugInfo_angle(GeoLocation(in->longitude, in->latitude), fix.course);
    }
}

void RoadMatchingService::endOfDrive() {
    // Looks the service up without making one. The write goes through the worker, because the
    // pending flag belongs to the step's thread.
    const Held service = current(false);
    // No thread is started for a service that never had a fix.
    if (service && service->fixesIn_.load() > 0) service->setEvent(kEndDriveBit);
}

// On the way out, once the service was released, each of these does nothing (or answers none).

uint64_t RoadMatchingService::stepsDone() {
    const Held service = current();
    // Counts steps and not fixes: fixes that wait together are used up by one step.
    return service ? service->steps_.load() : 0;
}

void RoadMatchingService::setHandClock(bool on) {
    // The Held lives to the end of the if statement, so the service cannot be destroyed during the
    // call. The similar calls below rely on this too.
    if (const Held service = current()) service->engine_->setHandClock(on);
}

bool RoadMatchingService::advanceClock(long* ms) {
    const Held service = current();
    // Without a service the answer is false and ms is left untouched.
    return service && service->engine_->advanceClock(ms);
}

bool RoadMatchingService::idle() {
    const Held service = current();
    // No service counts as idle. Otherwise the steps must have caught up with the fixes before the
    // engine is asked about its route matching and downloads.
    return !service || (service->fixesTaken_.load() == service->fixesIn_.load() && service->engine_->idle());
}

void RoadMatchingService::addGPSPos(const PlatformLocation& fix) {
    if (const Held service = current()) service->addFix(fix, false);
}

void RoadMatchingService::addGPSLogPos(const PlatformLocation& fix) {
    if (const Held service = current()) service->addFix(fix, true);
}

void RoadMatchingService::addSimulatorGpsPos(const LocationOut& position) {
    // A simulated position without speed is not passed on at all, so the listeners keep the one
    // before it.
    if (position.speed == 0) return;
    const Held service = current();
    if (!service) return;
    LocationOut simulated = position;
    // The provider is set on a copy, whatever the caller put there, because addPos() and the pause
    // test tell simulated positions by it.
    simulated.provider = PositionProvider::kSimulated;
    service->engine_->addPos(simulated);
    service->setEvent(kWorkBit);
}

void RoadMatchingService::setRGRoute(std::shared_ptr<const RoutePoints> route) {
    if (const Held service = current()) service->engine_->setRGRoute(std::move(route));
}

void RoadMatchingService::setMathingModle(int modle) {
    if (const Held service = current()) service->engine_->setMathingModle(modle);
}

void RoadMatchingService::getMathingModle(int* modle) {
    const Held service = current();
    // Without a service the target is left as it was, so the caller should give it a value first.
    if (modle && service) *modle = service->engine_->getMathingModle();
}

void RoadMatchingService::getUFOLocationInfo(LocationOut* location) {
    const Held service = current();
    if (location && service) *location = service->engine_->getLastOutLocation().copyWithZone();
}

void RoadMatchingService::setLocationChangle(LocationChangeListener* listener) {
    if (const Held service = current()) service->engine_->setLocationChangle(listener);
}

void RoadMatchingService::removeLocationChangle(LocationChangeListener* listener) {
    if (const Held service = current())
        service->engine_->removeLocationChangle(listener);
}

void RoadMatchingService::setdataDele(DataPrefetchListener* listener) {
    if (const Held service = current()) service->engine_->setdataDele(listener);
}

void RoadMatchingService::setDriveStatusdele(DriveStatusDelegate* listener) {
    if (const Held service = current()) service->engine_->setDriveStatusdele(listener);
}

void RoadMatchingService::setRoadMatchServicePause(uint8_t pause) {
    if (const Held service = current()) service->engine_->setPause(pause);
}

void RoadMatchingService::ckearMMData() {
    const Held service = current();
    if (!service) return;
    service->engine_->clearNetworkData();
    // The data goes now, but the matching state belongs to the step's thread and is reset at its
    // next step.
    service->engine_->setResetstatus();
}

bool RoadMatchingService::startSaveLog() {
    // Logging does not depend on the service, so switching it on or off does not make one.
    return MmLog::Instance().startSaveLog();
}

bool RoadMatchingService::stopSaveLog() {
    return MmLog::Instance().stopSaveLog();
}

void RoadMatchingService::startPlayLog() {
    const Held service = current();
    if (!service) return;
    // The previous playback, if any, ends first: one stream feeds matching at a time.
    service->m_playMmLog.reset();
    // Recorded fixes come in through the static call, so each is counted like any other caller's
    // and finds no service once it was released.
    service->m_playMmLog = std::make_unique<MmlogThread>(&RoadMatchingService::addGPSLogPos);
    service->m_playMmLog->start();
}

void RoadMatchingService::closePlayLog() {
    const Held service = current();
    if (!service || !service->m_playMmLog) return;
    service->m_playMmLog->close();
    service->m_playMmLog->setM_bIsPlayLog(false);
    service->m_playMmLog.reset();
    // The played drive is over, so a position held back by its last step is written now. If the
    // service is being released meanwhile, this finds none and stopThreads() does the write.
    endOfDrive();
}

size_t RoadMatchingService::playLogQueued() {
    const Held service = current();
    return service && service->m_playMmLog ? service->m_playMmLog->queued() : 0;
}

void RoadMatchingService::setScreenState(uint8_t on) {
    // Goes straight to the gyro manager, so the screen and compass states can be set without
    // making a service.
    GyroManage::Instance().setScreenState(on);
}

void RoadMatchingService::setCompassState(uint8_t shown) {
    GyroManage::Instance().setCompassState(shown);
}
