/*
 * Moves the car on between matched fixes. addPos_matchType_explore queues a copy of a fix;
 * effectDeviceRun takes the oldest one or, with none waiting, works out the next estimate, and
 * forecastConditionCalc_step then sets timeout_, from which the next wait follows. runLock_ covers
 * the estimate's state and threedLock the queue and the route; where both are needed runLock_ is
 * taken first. The worker and advance() call the delegate with runLock_ held, so a delegate must
 * not call setHandClock() or advance() from its callbacks.
 */
#include "matching/estimate/EffectDevice.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/os/EventWorker.h"
#include "engine/os/UPF.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/MatchRecords.h"
#include "matching/match/RouteRoadQuery.h"
#include "matching/network/Road.h"
#include "matching/store/NetWork.h"

namespace {

// A fix this far behind the estimate on a road of class 0 or 2 is absorbed; elsewhere
// five steps, kept within the bounds.
constexpr int kFastRoadTolerance = 100;
// With steps of 3 m, five steps come to 15 m, so the lower bound of 20 m applies.
constexpr int kMinTolerance = 20;
constexpr int kMaxTolerance = 50;
constexpr int kToleranceSteps = 5;

}  // namespace

EffectDevice::SpeedRange EffectDevice::tunnelSpeeds(int roadClass) {
    switch (roadClass) {
        case 0: return {27.78f, 41.67f};
        case 2: return {19.44f, 27.78f};
        default: return {15.28f, 19.44f};
    }
}

EffectDevice::EffectDevice(MemoryData& pool, NetWork* net, bool threads) : pool_(pool), net_(net) {
    if (threads) {
        worker_ = std::make_unique<EventWorker>(
            "EffectDevice event",
            [this](uint32_t bits) {
                std::lock_guard<std::mutex> run(runLock_);
                // hand_ is read under runLock_, so a step cannot start here once
                // setHandClock(true) has returned. No bits means the wait ran out.
                if (!hand_ && (bits == 0 || (bits & kWorkBit))) effectDeviceRun();
                return true;
            },
            [this] { return waitMs(); });
    }
}

EffectDevice::~EffectDevice() {
    stop();
}

void EffectDevice::stop() {
    if (worker_) worker_->stop();
}

NetWork& EffectDevice::net() const {
    return net_ ? *net_ : *NetWork::Instance();
}

uint32_t EffectDevice::waitMs() const {
    std::lock_guard<std::mutex> run(runLock_);
    if (hand_ || timeout_ < 0) return UPF_WAIT_FOREVER;
    const uint64_t scaled =
        static_cast<uint64_t>(timeout_) * pellox::tuning::ms(pellox::matching::kEstimateSecond) / 1000;
    // Kept one below the endless value, so that a long but finite wait does not turn into waiting
    // forever.
    return static_cast<uint32_t>(std::min<uint64_t>(scaled, UPF_WAIT_FOREVER - 1));
}

void EffectDevice::addPos_matchType_explore(GpsMatchInfo& fix, int matchType) {
    const std::shared_ptr<RoadMatchInfo> chosen = fix.chosen();
    // A fix that was not matched to a road is dropped: the estimate needs a road to move along.
    if (!fix.matchResult || !chosen || !chosen->explorNode) return;
    // A distance of 0 is taken as not worked out yet.
    if (chosen->disToLast == 0) chosen->calcDisToLast();
    Queued queued{EffectResult::fromMatch(fix, matchType), chosen->disToLast, fix.gpsLocation.frequency, matchType};
    {
        // The lock ends with this block, before the worker is woken, so the worker does not wake
        // only to wait for it.
        std::lock_guard<std::mutex> guard(threedLock);
        curGpsMatchInfos.push_front(std::move(queued));
    }
    if (worker_ && !hand_) {
        worker_->start();
        worker_->sendEvent(kWorkBit);
    }
}

void EffectDevice::setHandClock(bool on) {
    {
        // Waits for a step under way to finish before the clock changes hands.
        std::lock_guard<std::mutex> run(runLock_);
        hand_ = on;
        handElapsed_ = 0;
    }
    // The thread's wait is worked out anew, and it takes what queued meanwhile.
    if (!on && worker_) {
        worker_->start();
        worker_->sendEvent(kWorkBit);
    }
}

bool EffectDevice::advance(long* ms) {
    std::lock_guard<std::mutex> run(runLock_);
    if (!hand_ || !ms) return false;
    // A waiting fix goes before any time step and leaves *ms as it is.
    if (waitingFixes() > 0) {
        // The thread's wait starts afresh after a fix, and so does the hand clock's.
        effectDeviceRun();
        handElapsed_ = 0;
        return true;
    }
    // At least a millisecond apart, so that time always moves on.
    const long due = std::max(timeout_, 1L);
    // With a step due at 200 ms, 150 elapsed and 120 offered, 50 are taken off, 70 stay in *ms and
    // one step runs.
    if (timeout_ >= 0 && handElapsed_ + *ms >= due) {
        *ms -= due - handElapsed_;
        handElapsed_ = 0;
        effectDeviceRun();
        return true;
    }
    // With no step pending, time is not saved up towards a later one.
    handElapsed_ = timeout_ >= 0 ? handElapsed_ + *ms : 0;
    *ms = 0;
    return false;
}

size_t EffectDevice::waitingFixes() const {
    std::lock_guard<std::mutex> guard(threedLock);
    return curGpsMatchInfos.size();
}

void EffectDevice::updateLocation(const LocationOut& location) {
    // The pointer is read once, so the test and the call see the same delegate even if it is
    // replaced meanwhile. The delegate itself must outlive the call.
    if (EffectDeviceUpdateDelegate* delegate = dele_.load()) delegate->onLocationChanged(location);
}

void EffectDevice::giveOut(const LocationOut& location) {
    updateLocation(location);
    if (EffectDeviceUpdateDelegate* delegate = dele_.load()) delegate->setLastOutLocation(location);
}

void EffectDevice::setEffectDeviceDele(EffectDeviceUpdateDelegate* delegate) {
    dele_.store(delegate);
}

void EffectDevice::setRGRouteMatching(std::shared_ptr<RouteRoadQuery> route) {
    std::lock_guard<std::mutex> guard(threedLock);
    rgRouteMatch = std::move(route);
}

void EffectDevice::calcPresumptionSpeed(const EffectResult& r) {
    // The mean of the new fix's speed and the previous one's, 14 and 16 giving 15. last_ must
    // therefore still hold the previous fix.
    presumptionSpeed_ = last_ ? (r.resultLocation.speed + last_->resultLocation.speed) / 2 : r.resultLocation.speed;
    if (presumptionCondition_ == 1) {
        // The condition is still the one forecast from the previous fix. In a tunnel on a class 0
        // road, 20 m/s is raised to 27.78.
        const SpeedRange range = tunnelSpeeds(r.explorNode->road->getNRC());
        presumptionSpeed_ = std::clamp(presumptionSpeed_, range.low, range.high);
    }
}

void EffectDevice::effectDeviceRun() {
    std::optional<Queued> taken;
    std::shared_ptr<RouteRoadQuery> route;
    {
        std::lock_guard<std::mutex> guard(threedLock);
        if (!curGpsMatchInfos.empty()) {
            taken = std::move(curGpsMatchInfos.back());
            curGpsMatchInfos.pop_back();
        }
        // A shared copy keeps the route alive for this step even if setRGRouteMatching replaces
        // it.
        route = rgRouteMatch;
    }
    if (taken) {
        frequency_ = taken->frequency;
        matchModle_ = taken->matchType;
        EffectResult r = std::move(taken->result);
        calcPresumptionSpeed(r);
        // How far the fix lies ahead of the estimate, in metres, both measured from the previous
        // fix: 40 driven against 45 estimated gives -5.
        const int32_t e = (last_ ? taken->disToLast : 0) - presumptionDistance_;
        const Road& road = *r.explorNode->road;
        // A fix ahead of the estimate is absorbed only within less than one step, which keeps
        // changeStep_ above 0 after the subtraction below.
        int tolerance = changeStep_;
        if (e < 0) {
            if (road.isTunnel())
                tolerance = INT_MAX;
            else if (road.getNRC() == 0 || road.getNRC() == 2)
                tolerance = kFastRoadTolerance;
            else
                tolerance = std::clamp(kToleranceSteps * step_, kMinTolerance, kMaxTolerance);
        }
        if (std::abs(e) < tolerance && last_) {
            // Close to the estimate: the estimate goes on from the fix without a jump.
            changeStep_ -= e;
        } else {
            // Too far off, or the first fix: the position goes out as it is, and the step returns
            // to its normal length.
            giveOut(r.resultLocation);
            changeStep_ = step_;
        }
        // The estimate counts time and distance from the newest fix. Continuing the example of -5,
        // a 3 m step becomes 8 m: the car shown at 45 next appears at 40 + 8 = 48.
        presumptionTime_ = 0;
        presumptionDistance_ = 0;
        last_ = std::move(r);
    } else {
        if (presumptionTime_ <= allowforTime_) {
            std::optional<EffectResult> n = calcNewEffectResult(route.get());
            changeStep_ = step_;
            if (!n) {
                // Without a position there is nothing to move on from, so the estimate rests until
                // the next fix.
                timeout_ = -1;
                return;
            }
            giveOut(n->resultLocation);
        }
    }
    forecastConditionCalc_step();
}

// Sets how long to wait for the next step and which total time that step stands for.
void EffectDevice::forecastConditionCalc_step() {
    if (!last_) {
        timeout_ = -1;
        return;
    }
    presumptionCondition_ = last_->explorNode->isTunnel(pool_) ? 1 : 0;
    allowforTime_ = presumptionCondition_ ? kTunnelAllowForMs : kAllowForMs;
    const float perSecond = static_cast<float>(frequency_) * presumptionSpeed_;
    long d = INT_MAX;
    // A standing car takes no step: the time stays at INT_MAX, beyond any allowance, and timeout_
    // becomes -1.
    if (perSecond > 0) {
        const float ms = static_cast<float>(changeStep_) * 1000.0f / perSecond;
        d = ms < static_cast<float>(INT_MAX) ? static_cast<long>(ms) : INT_MAX;
    }
    // presumptionTime_ runs ahead to the step being waited for. At 200 ms a step it reaches 2000,
    // the last one within 2100; 2200 ends the estimate. The test keeps INT_MAX from overflowing in
    // the sum.
    presumptionTime_ = d == INT_MAX ? INT_MAX : presumptionTime_ + d;
    timeout_ = allowforTime_ < presumptionTime_ ? -1 : d;
}

// Each estimate is measured from the last fix and not from the estimate before it, so rounding
// does not add up. a is the distance left to the road's end, b the distance moved.
std::optional<EffectResult> EffectDevice::calcNewEffectResult(RouteRoadQuery* route) {
    if (!last_) return std::nullopt;
    const EffectResult& from = *last_;
    const int32_t a = from.explorNode->apeakToEndindexDistance_distance(from.shpIndex, from.dis);
    // The added half rounds to the nearest metre.
    presumptionDistance_ = static_cast<int>(
        static_cast<double>(presumptionTime_) * frequency_ * presumptionSpeed_ / 1000.0 + 0.5);
    const int32_t b = presumptionDistance_;
    std::optional<EffectResult> n;
    if (presumptionCondition_) {
        n = from.makeEffectTunnel_toRoadEndNodeDis_presumptionDistance(a, b, pool_);
        // Out of the tunnel, or no clear way on: the tunnel allowance ends here and the caller
        // stops until a fix comes.
        if (!n || !n->explorNode->isTunnel(pool_)) {
            presumptionCondition_ = 0;
            return std::nullopt;
        }
    } else if (a < b && !from.explorNode->road->m_bIsDummyFlag) {
        n = from.makeEffectPassCross_toRoadEndNodeDis_distance_routeMatch(a, b, route, pool_);
    } else {
        n = from.makeEffectNoPassCross_distance(b);
    }
    if (!n) return std::nullopt;
    n->makeResultLocation_lastEffectResult(matchModle_, from);
    if (presumptionCondition_) {
        // No fixes ask for the road network in a tunnel: the estimate does.
        LocationInt at;
        at.longitude = n->resultLocation.longitude;
        at.latitude = n->resultLocation.latitude;
        std::lock_guard<std::mutex> guard(threedLock);
        net().make(at);
    }
    return n;
}
