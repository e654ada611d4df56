/*
 * Builds what the matching service tests run on and records what the service reports. A NetworkEnv
 * loads a drawn network into its own pool, and env() passes out pointers to that pool and the
 * stores beside it, so the NetworkEnv must outlive any engine made from them. Positions told to a
 * Recorder gather under one mutex, and a condition variable wakes a test blocked in waitFor.
 * matchedOn builds a matched fix without running the matcher, and its result can be passed back in
 * as the previous fix to form a chain.
 */
#include "ServiceTestEnv.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "matching/match/ExplorNode.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"

namespace servicetest {

void Recorder::onLocationChanged(const LocationOut& location) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(location);
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    grew_.notify_all();
}

// Returns a copy made under the lock, so a test can walk it while another thread still adds
// positions.
std::vector<LocationOut> Recorder::all() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
}

size_t Recorder::size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_.size();
}

// The count is over the recorder's whole life: positions that came before the call satisfy it at
// once. Gives false if n is not reached within 20 seconds.
bool Recorder::waitFor(size_t n) const {
    std::unique_lock<std::mutex> guard(lock_);
    return grew_.wait_for(guard, std::chrono::seconds(20), [&] { return seen_.size() >= n; });
}

NetworkEnv::NetworkEnv(const roadnettest::TextNetwork& network) : network(network) {
    EXPECT_TRUE(network.load(pool));
}

RoadMatchingEnv NetworkEnv::env(bool threads) const {
    RoadMatchingEnv env;
    env.pool = &pool;
    env.net = &net;
    env.driveStatus = &driveStatus;
    env.settings = &settings;
    env.threads = threads;
    return env;
}

// Searches only the network's own block, and gives null when that block or its data is not in the
// pool.
std::shared_ptr<Road> NetworkEnv::road(std::string_view name) const {
    const int32_t id = network.roadId(name);
    const std::shared_ptr<BlockDataID> block = pool.getDataByBlockID(network.block());
    if (!block || !block->m_data) return nullptr;
    for (const std::shared_ptr<Road>& r : block->m_data->m_roads)
        if (r->m_iRoadID == id) return r;
    return nullptr;
}

std::shared_ptr<GpsMatchInfo> matchedOn(const std::shared_ptr<Road>& road, double along, float speed,
                                        const GpsMatchInfo* previous, bool forward) {
    const int last = static_cast<int>(road->m_pointxs.size()) - 1;
    auto node = forward ? std::make_shared<ExplorNode>(road, 0, static_cast<int16_t>(last))
                        : std::make_shared<ExplorNode>(road, static_cast<int16_t>(last), 0);
    if (previous) node->parent = previous->chosen();
    auto c = std::make_shared<RoadMatchInfo>();
    c->explorNode = node;
    // Walk the segments in the direction of travel to the point `along` metres on.
    double left = along;
    for (int k = 0; k < last; ++k) {
        // A backward drive takes the segments from the far end: with last = 3 and k = 0, e is 2
        // and travel runs from point 3 to point 2.
        const int e = forward ? k : last - 1 - k;
        const int from = forward ? e : e + 1;
        const int to = forward ? e + 1 : e;
        const double length = road->m_distance[static_cast<size_t>(e)];
        // The last segment is never skipped, so a distance beyond the road's end still yields a
        // candidate. With segments of 100 and 50, along = 120 leaves 20 on the second, a fraction
        // of 0.4.
        if (left > length && k + 1 < last) {
            left -= length;
            continue;
        }
        // A zero-length segment would divide by zero, so its start point is used. The cap at 1.0
        // holds the position at the road's last point.
        const double f = length > 0 ? std::min(left / length, 1.0) : 0.0;
        c->x = static_cast<float>(road->m_pointxs[static_cast<size_t>(from)] +
                                  f * (road->m_pointxs[static_cast<size_t>(to)] - road->m_pointxs[static_cast<size_t>(from)]));
        c->y = static_cast<float>(road->m_pointys[static_cast<size_t>(from)] +
                                  f * (road->m_pointys[static_cast<size_t>(to)] - road->m_pointys[static_cast<size_t>(from)]));
        c->shpIndex = static_cast<int16_t>(from);
        c->dis = static_cast<int16_t>(left + 0.5);
        break;
    }
    c->matchdegree = 90;
    c->routeMatchDegree = 90;
    auto info = std::make_shared<GpsMatchInfo>();
    info->roadMatchInfos = {c};
    info->retMatchIndex = 0;
    MatchResult m;
    const GeoLocation at = road->positionOf(c->x, c->y);  // as matching hands it out
    m.location.longitude = at.longitude;
    m.location.latitude = at.latitude;
    m.location.bearing = node->getExplorAngle(c->shpIndex);
    m.location.speed = speed;
    m.location.provider = PositionProvider::kGpsFine;
    m.reliability = 100;
    m.matchDegree = 90;
    m.roadID = road->m_iRoadID;
    m.speed = speed;
    info->matchResult = m;
    info->gpsLocation = m.location;
    info->gpsLocation.frequency = 1;
    info->gpsLocation.accuracy = 5;
    return info;
}

size_t threadCount() {
    // The process's first thread makes the thread sanitizer's helper thread: count after it.
    static const bool started = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)started;
    size_t n = 0;
    // Linux lists one entry per live thread of the process here.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

}  // namespace servicetest
