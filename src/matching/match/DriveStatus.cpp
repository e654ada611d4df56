/*
 * Tells standing, moving and fast driving apart from a stream of car fixes. The stop-and-go step
 * compares a fix with the one remembered before it, and a second step counts fixes above a limit
 * set by the road class. Decisions are taken under lock_ and the stop-and-go ones come back as an
 * After, which apply() carries out once the lock is released: timer work on the main thread, stop
 * reports to the delegate and the holder. A stop is found either from a near-standing fix after a
 * long gap or jump, or by the timer when fixes cease after a slowing phase.
 */
#include "matching/match/DriveStatus.h"

#include <functional>

#include "matching/match/MatchRecords.h"
#include "matching/network/Road.h"
#include "matching/records/GEOHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace {

constexpr float kStopSpeed = 6.0f;          // m/s: slower counts as slowing down
constexpr float kHighwayStopSpeed = 10.0f;  // on a road of class 0
constexpr float kStandingSpeed = 1.0f;
constexpr float kAcceleratingSpeed = 3.0f;
constexpr int32_t kStopGapMs = 4000;  // a slow fix after a longer gap is a stop
constexpr int32_t kStopJump = 11;     // so is a slow fix this many metres away
// An upper bound, unlike kStopJump: a fix above kStandingSpeed and at most this many metres away
// sets a stopped car going.
constexpr int32_t kGoingJump = 7;
constexpr int kFastFixes = 6;
constexpr int16_t kCoarseAccuracy = 50;

// The speed in m/s from which a fix counts as fast on a road of this class; the 20 m/s of class 0
// are 72 km/h.
float fastSpeed(int roadClass) {
    switch (roadClass) {
        case 7: return 11.0f;
        case 2: return 16.0f;
        case 0: return 20.0f;
        default: return 13.0f;
    }
}

// The timer lives on the main run loop: work for it is done there.
void onMain(std::function<void()> work) {
    if (pellox::foundation::isMainThread())
        work();
    else
        pellox::foundation::performOnMainThread(std::move(work));
}

}  // namespace

// Shared between the status and the blocks handed to the main thread, so an invalidation still
// finds the timer after the status is gone.
struct DriveStatus::Timer {
    std::mutex lock;  // guards owner
    DriveStatus* owner = nullptr;
    pellox::foundation::Timer timer;  // main thread only
};

DriveStatus& DriveStatus::instance() {
    // Never destroyed: its timer may still fire on the main thread while the process ends.
    static DriveStatus* status = new DriveStatus;
    return *status;
}

DriveStatus::DriveStatus() : timer_(std::make_shared<Timer>()) {
    timer_->owner = this;
}

DriveStatus::~DriveStatus() {
    {
        // The firing block holds this lock for its whole task, so clearing the owner waits for a
        // task in progress and turns later firings away.
        std::lock_guard<std::mutex> guard(timer_->lock);
        timer_->owner = nullptr;
    }
    onMain([timer = timer_] { timer->timer.invalidate(); });
}

void DriveStatus::setLocationListener(DriveStatusDelegate* delegate, LastOutLocationHolder* lastOut) {
    dele_.store(delegate);
    lastOut_.store(lastOut);
}

float DriveStatus::lastAngel() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastAngel_;
}

int DriveStatus::unblockLocationCnt() const {
    std::lock_guard<std::mutex> guard(lock_);
    return unblockLocationCnt_;
}

size_t DriveStatus::slowingFixes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lstLocations_.size();
}

bool DriveStatus::timerRunning() const {
    std::lock_guard<std::mutex> guard(lock_);
    return timerArmed_;
}

// Called with lock_ held, after lstLocations_ is updated but before lastLocation_ is replaced. One
// of three signs is enough: above 3 m/s and faster than before, three fixes in the list, or above
// 1 m/s within 7 metres. So 3.5 m/s after 2 m/s sets the car going at once.
bool DriveStatus::isToBeGoing_Angle(const LocationInt& fix) const {
    if (fix.speed > kAcceleratingSpeed && (!lastLocation_ || fix.speed > lastLocation_->speed)) return true;
    if (lstLocations_.size() > 2) return true;
    return fix.distance <= kGoingJump && fix.speed > kStandingSpeed;
}

void DriveStatus::dealDriveStatus_MatchingModleEnum_LastGpsMatchInfo(const LocationInt& fix, int matchType,
                                                                    const GpsMatchInfo* last) {
    if (matchType != 0) return;
    // A fix turned away here returns before the timer is touched, so it does not put off a pending
    // stop.
    if ((fix.provider == PositionProvider::kGpsFine && fix.accuracy > kCoarseAccuracy) || fix.speed == -1 ||
        fix.bearing == -1)
        return;
    const std::shared_ptr<Road> road = last ? last->matchedRoad() : nullptr;
    const float stopSpeed = road && road->getNRC() == 0 ? kHighwayStopSpeed : kStopSpeed;
    After after;
    {
        std::lock_guard<std::mutex> guard(lock_);
        after = stopTimerLocked();
        // Taken before lastLocation_ is replaced below, or both ends would be the same point.
        const float bearing =
            lastLocation_ ? GEOHelper::calcAngel(lastLocation_->longitude, lastLocation_->latitude, fix.longitude,
                                                 fix.latitude)
                          : 0.0f;
        const int before = status_.load();
        if (before == DriveState::kStopped || before == DriveState::kUnknown) {
            if (lastLocation_ && fix.speed <= lastLocation_->speed)
                lstLocations_.clear();
            else if (fix.speed > kStandingSpeed)
                lstLocations_.push_back(fix);
            else
                lstLocations_.clear();
            if (isToBeGoing_Angle(fix)) {
                status_.store(DriveState::kMoving);
                lstLocations_.clear();
            }
            // The acceleration test below now compares this fix with itself and fails, so a fix
            // that just set the car going becomes the first entry of the emptied list.
            lastLocation_ = fix;
        }
        lastAngel_ = bearing;
        const int now = status_.load();
        if (now == DriveState::kMoving || now == DriveState::kFast) {
            if (lastLocation_ && fix.speed >= kAcceleratingSpeed && fix.speed > lastLocation_->speed) {
                lstLocations_.clear();
                lastLocation_ = fix;
            } else {
                // The list holds the fixes since the last acceleration, fast ones too. With an
                // empty list, a last speed of 12 and a stop speed of 6, a fix at 10 makes one
                // entry and the next at 5 makes two, which arms the timer.
                lstLocations_.push_back(fix);
                if (fix.speed > stopSpeed) {
                    lastLocation_ = fix;
                } else if (fix.speed < kStandingSpeed && (fix.timeInterval > kStopGapMs || fix.distance >= kStopJump)) {
                    status_.store(DriveState::kStopped);
                    lstLocations_.clear();
                    unblockLocationCnt_ = 0;
                    after.stopped = true;
                } else {
                    if (lstLocations_.size() >= 2) {
                        // Only the start fields are taken over, so that a stopTimer already set in
                        // after survives.
                        const After start = startTimerLocked();
                        after.startTimer = start.startTimer;
                        after.generation = start.generation;
                    }
                    lastLocation_ = fix;
                }
            }
        }
    }
    // Outside lock_, which is not recursive: a listener may ask for lastAngel(), which takes it.
    apply(after);
}

void DriveStatus::decideDriveStatus_MatchingModleEnum_lastGpsMatch(const LocationInt& fix, int matchType,
                                                                  const GpsMatchInfo* last) {
    if (matchType != 0 || status_.load() == DriveState::kStopped || !last) return;
    const std::shared_ptr<Road> road = last->matchedRoad();
    if (!road) return;
    const float fast = fastSpeed(road->getNRC());
    std::lock_guard<std::mutex> guard(lock_);
    if (fix.speed >= fast) {
        if (++unblockLocationCnt_ >= kFastFixes) {
            // Held one below the limit, so the next fast fix reaches it again while the int8_t
            // stays small. The sixth fast fix in a row gives kFast, and one slower fix starts the
            // count anew.
            unblockLocationCnt_ = kFastFixes - 1;
            status_.store(DriveState::kFast);
        }
    } else {
        unblockLocationCnt_ = 0;
        if (status_.load() == DriveState::kFast) status_.store(DriveState::kMoving);
    }
}

void DriveStatus::resetstatus() {
    After after;
    {
        std::lock_guard<std::mutex> guard(lock_);
        lastAngel_ = 0;
        status_.store(DriveState::kUnknown);
        lastStatus_.store(DriveState::kUnknown);
        unblockLocationCnt_ = 0;
        lstLocations_.clear();
        lastLocation_.reset();
        after = stopTimerLocked();
    }
    apply(after);
}

// Called with lock_ held. The new generation makes a firing that is already under way stale.
DriveStatus::After DriveStatus::stopTimerLocked() {
    After after;
    if (!timerArmed_) return after;
    timerArmed_ = false;
    ++timerGeneration_;
    after.stopTimer = true;
    return after;
}

DriveStatus::After DriveStatus::startTimerLocked() {
    After after;
    if (timerArmed_) return after;
    timerArmed_ = true;
    after.startTimer = true;
    after.generation = ++timerGeneration_;
    return after;
}

void DriveStatus::apply(const After& after) {
    // Stop goes before start: one fix may ask for both, and both act on the same timer object, so
    // the reverse order would end the new timer.
    if (after.stopTimer) onMain([timer = timer_] { timer->timer.invalidate(); });
    if (after.startTimer) {
        // Weak, so that the repeating timer's block does not keep its own holder alive.
        const std::weak_ptr<Timer> weak = timer_;
        const uint64_t generation = after.generation;
        onMain([weak, generation] {
            const std::shared_ptr<Timer> timer = weak.lock();
            if (!timer) return;
            timer->timer = pellox::foundation::Timer::scheduledTimer(kStopSeconds, true, [weak, generation] {
                const std::shared_ptr<Timer> fired = weak.lock();
                if (!fired) return;
                std::lock_guard<std::mutex> guard(fired->lock);
                if (fired->owner) fired->owner->myTimerTask(generation);
            });
        });
    }
    if (after.stopped) {
        LastOutLocationHolder* holder = lastOut_.load();
        drawStopLocation(holder ? holder->getLastOutLocation() : LocationOut{});
    }
}

// Runs with the holder's lock taken, then takes lock_. If generation 5 was armed, a fix that stops
// and rearms the timer leaves 7, and a late firing with 5 is ignored.
void DriveStatus::myTimerTask(uint64_t generation) {
    After after;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A fix that came meanwhile stopped this timer: it no longer counts.
        if (!timerArmed_ || generation != timerGeneration_) return;
        status_.store(DriveState::kStopped);
        lstLocations_.clear();
        unblockLocationCnt_ = 0;
        after = stopTimerLocked();
        after.stopped = true;
    }
    apply(after);
}

// Works on its own copy: the delegate hears of the stop first, then the holder's last output is
// replaced by the same position at speed 0.
void DriveStatus::drawStopLocation(LocationOut stop) {
    stop.speed = 0;
    if (DriveStatusDelegate* delegate = dele_.load()) delegate->onLocationChanged_Status(stop, status_.load());
    if (LastOutLocationHolder* holder = lastOut_.load()) holder->setLastOutLocation(stop);
}
