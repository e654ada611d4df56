/*
 * Drives a virtual car along the guided route and matches its fixes, so that the route becomes a
 * list of network roads. A query about a new road measures how far the list reaches ahead of the
 * car and queues fixes for the shortfall. Each queued fix wakes the worker, which takes the
 * oldest, waits for its network block, matches it and appends the path found. The list's reach
 * depends on setUseIndex_dtf being told the car's road. Code that needs both the virtual car's
 * lock and the queue's takes the car's first.
 */
#include "matching/route/RGRouteMatching.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/os/EventWorker.h"
#include "matching/match/DriveStatus.h"
#include "matching/match/FixMatching.h"
#include "matching/match/MatchRecords.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"

namespace {

// Shared by every route matching: last writer wins.
std::atomic<bool> g_onRoute{false};

std::string nextEventName() {
    // Counted across all instances, so two route matchings alive together have differently named
    // events.
    static std::atomic<int> made{0};
    char name[32];
    std::snprintf(name, sizeof name, "rgRMatEve%d", ++made);
    return name;
}

// The marker setRgRoutelist queues when the route is taken away; both coordinates have to be -1.
bool isEndMarker(const LocationInt& fix) {
    return fix.longitude == -1 && fix.latitude == -1;
}

}  // namespace

RGRouteMatching::RGRouteMatching(MemoryData& pool, NetWork* net, bool threads)
    : pool_(pool),
      net_(net),
      threads_(threads),
      matchdegreemodel(MatchLocationType::kRoute, pool, DriveStatus::instance()),
      explore(pool) {
    g_onRoute = false;
    if (threads_) {
        worker_ = std::make_unique<EventWorker>(
            nextEventName(), [this](uint32_t bits) { return workerPass(bits); },
            [] { return pellox::tuning::ms(pellox::matching::kRouteIdleWait); });
    }
}

RGRouteMatching::~RGRouteMatching() {
    // The worker's callback uses this object, so it has to end before the members go.
    join();
}

bool RGRouteMatching::onRoute() {
    return g_onRoute.load();
}

NetWork& RGRouteMatching::net() const {
    return net_ ? *net_ : *NetWork::Instance();
}

void RGRouteMatching::setRgRoutelist(const std::shared_ptr<const RoutePoints>& list) {
    if (list) {
        // The shape is loaded before the worker starts.
        loadRgRoute(*list);
        startThread();
        g_onRoute = false;
        return;
    }
    stopPacing();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (rgLocationQueue.empty()) {
            LocationInt marker;
            marker.longitude = -1;
            marker.latitude = -1;
            rgLocationQueue.push_front(marker);
            ++rgLocationSize;
        }
    }
    setEvent();
}

void RGRouteMatching::loadRgRoute(const RoutePoints& list) {
    std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
    if (!rgRoute) rgRoute.emplace();
    rgRoute->loadPoints(list);
}

void RGRouteMatching::join() {
    stopPacing();
    // Pacing is stopped first, so a worker in a pause or polling for a block wakes at once and the
    // stop need not wait that out.
    if (worker_) worker_->stop();
}

void RGRouteMatching::stopPacing() {
    {
        // Under the pace lock, so that a pace about to wait sees the stop.
        std::lock_guard<std::mutex> guard(paceLock_);
        // Nothing sets this back to false, so a route matching that has ended stays ended.
        threadStop = true;
    }
    paceWake_.notify_all();
}

bool RGRouteMatching::hasRoute() const {
    std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
    return rgRoute.has_value() && rgRoute->pointSize >= 2;
}

int RGRouteMatching::waiting() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return rgLocationSize;
}

void RGRouteMatching::startThread() {
    if (worker_) worker_->start();
}

void RGRouteMatching::setEvent() {
    if (worker_) worker_->sendEvent(kWorkBit);
}

bool RGRouteMatching::workerPass(uint32_t bits) {
    if (bits & kWorkBit) matchRgRoute();
    {
        // Under the idle lock, so that a fix queued meanwhile keeps it busy.
        std::lock_guard<std::mutex> guard(idleLock_);
        if (waiting() == 0) busy_ = false;
    }
    if (threadStop) return false;
    if (bits == 0) return true;  // a time-out
    // A pass takes at most one fix, so the worker wakes itself while more are waiting.
    if (waiting() > 0) setEvent();  // the next fix follows at once
    return true;
}

bool RGRouteMatching::idle() const {
    std::lock_guard<std::mutex> guard(idleLock_);
    // Without threads no worker pass clears busy_, and an ended worker may leave fixes behind;
    // both count as idle so that a waiting clock is not held up.
    return !busy_ || threadStop.load() || !threads_;
}

bool RGRouteMatching::pace(const pellox::tuning::Wait& wait) {
    std::unique_lock<std::mutex> guard(paceLock_);
    return !paceWake_.wait_for(guard, std::chrono::milliseconds(pellox::tuning::ms(wait)),
                               [this] { return threadStop.load(); });
}

int RGRouteMatching::isAtRgRoute_dtf_isManageResult(const std::shared_ptr<Road>& road, bool forward, bool manage) {
    if (!road) return 0;
    const int on = rgMatchResult.contains_dtf(*road, forward ? 1 : 0);
    if (!manage) return on;
    if (on) g_onRoute = true;
    std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
    // Repeated questions about the same road stop here; the list's length is looked at when the
    // road changes.
    if (!lastRoad || !lastRoad->isEqual(*road)) {
        lastRoad = road;
        manageRgLocationQueue(*road);
    }
    return on;
}

void RGRouteMatching::setUseIndex_dtf(const Road& road, uint8_t dtf) {
    rgMatchResult.setUseIndex_dtf(road, dtf);
}

void RGRouteMatching::manageRgLocationQueue(const Road& road) {
    std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
    // Fixes still waiting will lengthen the list by an amount not yet known, so nothing is ordered
    // until they are used up.
    if (waiting() != 0) return;
    const int32_t ahead = road.getNRC() == 0 ? kHighwayAhead : kAhead;
    // Counted from the road last set with setUseIndex_dtf; an index left behind makes the list
    // seem longer and orders too few fixes.
    const int32_t listed = rgMatchResult.calcDisToEnd();
    // On the highest class with 1200 m listed, 1800 m are missing, which makes 180 fixes of 10 m.
    if (listed < ahead) setRgLocationQueuelength(ahead - listed);
}

void RGRouteMatching::setRgLocationQueuelength(int32_t metres) {
    std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
    if (!routeOnRoad_) {
        // Off the road the route's model finds its road again sooner with short steps.
        step = kBurstStep;
        makeRgLocation(kBurstFixes);
        step = kStep;
    }
    // The burst comes on top of the full distance. A remainder shorter than one step makes no fix:
    // 5 m gives 0.
    makeRgLocation(metres / step);
}

void RGRouteMatching::makeRgLocation(int count) {
    std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
    if (!rgRoute || rgRoute->pointSize < 2) return;
    for (int i = 0; i < count; ++i) {
        const LocationInt fix = rgRoute->getNextLocationInt(step);
        {
            std::lock_guard<std::mutex> queue(m_lock);
            rgLocationQueue.push_front(fix);
            ++rgLocationSize;
        }
        {
            // Marked busy after the fix is queued: the other way round, the worker could see an
            // empty queue and clear the flag just before the fix arrives.
            std::lock_guard<std::mutex> guard(idleLock_);
            busy_ = true;
        }
        setEvent();
    }
}

void RGRouteMatching::matchRgRoute() {
    bool over = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_rgLocationManagerLock);
        over = rgRoute && rgRoute->isOver();
    }
    if (over && waiting() == 1) {
        threadStop = true;
        return;
    }
    // The pause comes before any lock is taken, so the matching thread can go on asking and
    // queueing meanwhile.
    if (!hand_) pace(g_onRoute ? pellox::matching::kRouteOnRoutePace : pellox::matching::kRouteSearchPace);
    LocationInt fix;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An event does not promise a fix, as an earlier pass may already have taken the one it
        // was sent for.
        if (rgLocationQueue.empty()) return;
        fix = rgLocationQueue.back();
        rgLocationQueue.pop_back();
        --rgLocationSize;
    }
    if (isEndMarker(fix)) {
        threadStop = true;
        return;
    }
    net().make(fix);
    const BlockDataID block = makeBlockData::getBlockIDbyGeoPoint_lat(fix.longitude, fix.latitude);
    while (!threadStop && !pool_.isExitMemoryLockData(block)) {
        // The car has reached the end of what is listed: this fix is too late to help.
        if (rgMatchResult.carOnLastRoad()) return;
        pace(pellox::matching::kRouteBlockPoll);
        // The block is asked for again at each look, until it is in the pool or the worker is told
        // to end.
        net().make(fix);
    }
    auto info = std::make_shared<GpsMatchInfo>();
    matchToMMRoad_cruGpsMatchInfo(fix, info);
    dealMatchResult(*info);
    // Replaced only now, because the search above is given the previous match through this member.
    lastGpsMatchInfo = std::move(info);
    rgMatchResult.delRedundancyResults();
    if (waiting() == 0) {
        // Inside a tunnel the car gets no fixes to ask with: the list runs on by itself.
        const std::shared_ptr<Road> end = rgMatchResult.getEndResultRoad();
        // 1500 m more, that is 150 fixes, plus the burst when the model is off the road.
        if (end && end->isTunnel()) setRgLocationQueuelength(kAhead);
    }
}

void RGRouteMatching::matchToMMRoad_cruGpsMatchInfo(const LocationInt& fix, const std::shared_ptr<GpsMatchInfo>& info) {
    info->gpsLocation = fix;
    FixMatching::correctingToRoad(explore, matchdegreemodel, fix, *info, lastGpsMatchInfo.get(), kSearchAfreshAt);
    matchdegreemodel.manageOldData(info);
    // An atomic copy for setRgLocationQueuelength, which the matching thread can run while the
    // worker is using the model.
    routeOnRoad_ = matchdegreemodel.getOnRoadFlag() == 1;
}

void RGRouteMatching::dealMatchResult(const GpsMatchInfo& info) {
    constexpr int kFullReliability = 100;
    // A less certain fix adds nothing and leaves lastSaveNode alone; a later certain one can still
    // bring in the roads between through its parents.
    if (!info.matchResult || info.matchResult->reliability != kFullReliability) return;
    const std::shared_ptr<RoadMatchInfo> chosen = info.chosen();
    if (!chosen || !chosen->explorNode) return;
    // The path back to the newest piece already listed: this fix's chain of pieces, then
    // the chains of the candidates it was explored from, newest first.
    std::vector<std::shared_ptr<ExplorNode>> path;
    const auto taken = [&](const ExplorNode* n) {
        return std::any_of(path.begin(), path.end(), [n](const auto& p) { return p.get() == n; });
    };
    for (std::shared_ptr<RoadMatchInfo> rating = chosen; rating && rating->explorNode; rating = rating->parentInfo()) {
        if (lastSaveNode && rating->explorNode->isEqual(*lastSaveNode)) break;
        for (std::shared_ptr<ExplorNode> n = rating->explorNode; n; n = n->parentNode) {
            // Chains of successive fixes can share pieces, so the same node, or one equal to the
            // piece just added, is passed over while the walk goes on to its parent.
            if (taken(n.get()) || (!path.empty() && path.back()->isEqual(*n))) continue;
            path.push_back(n);
        }
    }
    // The path was gathered newest first, so it is read backwards to list roads in driving order.
    // If A was saved last and the chain is C, then B, the list gets B and C, and C is the new
    // saved piece.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const ExplorNode& n = **it;
        // Built from road and indices alone, so the saved piece does not keep its chain of parents
        // in memory.
        lastSaveNode.emplace(n.road, n.startIndex, n.endIndex);
        rgMatchResult.addMatchResult_dtf(n.road, n.isForward() ? 1 : 0);
    }
}

int RGRouteMatching::isAtSameRoadWithLast(const RoadMatchInfo& rating) const {
    // Before the first matched fix there is nothing to continue, and the answer is 0.
    if (!lastGpsMatchInfo || !rating.explorNode) return 0;
    const std::shared_ptr<RoadMatchInfo> chosen = lastGpsMatchInfo->chosen();
    return chosen && chosen->explorNode && chosen->explorNode->isEqual(*rating.explorNode) ? 1 : 0;
}
