/*
 * Moves a virtual car along a loaded route in steps of a tenth of a second. A thread sleeps on an
 * event with a time-out, and each wake-up runs tick(), which makes a position, resets the drive or
 * does nothing, depending on the status. Progress is kept between steps as a node index, the
 * metres up to that node and the metres beyond it, all under m_simulatroLock. A separate lock
 * guards the thread handle, so a step can finish while another thread waits to join it.
 */
#include "matching/simulation/SimulatorGuide.h"

#include <cmath>
#include <numbers>

#include "engine/geo/Geodesy.h"
#include "engine/os/NSEvent.h"
#include "matching/records/GEOHelper.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"

namespace {

// Statuses are posted as event bits too (1 and 2), so the quit signal takes a bit that neither of
// them uses.
constexpr uint32_t kQuitBit = 0x80000000u;
constexpr uint32_t kAnyBit = 0xFFFFFFFFu;

}  // namespace

SimulatorGuide& SimulatorGuide::Instance() {
    static SimulatorGuide simulator(true);
    // Its positions go to map matching: it ends before matching does.
    [[maybe_unused]] static const bool stopped = (pellox::life::atWayOut(pellox::life::Stage::kSimulatedDrive,
                                                                         "simulated drive", [] { simulator.stopThread(); }),
                                                  true);
    return simulator;
}

SimulatorGuide::SimulatorGuide(bool thread)
    : m_event(NSEvent::initWithName("Simulator_Evebt")), m_iTimeOut(UPF_WAIT_FOREVER), wantThread_(thread) {
    // The sink is set before the thread starts, so the first step already has somewhere to send
    // its position. The thread then sleeps without limit until a status is posted.
    sink_ = handToMatching;
    startThread();
}

SimulatorGuide::~SimulatorGuide() {
    stopThread();
}

// Can be called repeatedly: a thread that has not been joined is left alone, and after
// stopThread() a new one can start.
void SimulatorGuide::startThread() {
    std::lock_guard<std::mutex> lock(threadLock_);
    if (!wantThread_ || thread_.joinable() || !pellox::life::servicesOpen()) return;
    thread_ = pellox::life::startThread("simulator", [this] { maintask(); });
}

// Joins while holding threadLock_, so it must not be called from the simulator thread, which would
// wait for itself.
void SimulatorGuide::stopThread() {
    std::lock_guard<std::mutex> lock(threadLock_);
    if (!thread_.joinable()) return;
    m_event->EventSetOption_SetEvent(UPF_SET_OR, kQuitBit);
    thread_.join();
    uint32_t bits = 0;
    // A wait with time-out 0 removes a quit bit that may still be set; otherwise the next thread
    // would read it and end at once.
    m_event->EventWaitOption_RetEvent_EventMask_OutTime(UPF_WAIT_ANY | UPF_WAIT_CONSUME | UPF_WAIT_TIMEOUT, &bits,
                                                        kQuitBit, 0);
}

void SimulatorGuide::setHandClock(bool on) {
    {
        std::lock_guard<std::mutex> lock(threadLock_);
        // Set before the thread is stopped, so a status arriving in between cannot start it again.
        // The lock is released first because stopThread() and startThread() take it themselves.
        wantThread_ = !on;
    }
    if (on) {
        stopThread();
    } else {
        startThread();
    }
}

void SimulatorGuide::maintask() {
    for (;;) {
        uint32_t bits = 0;
        const uint32_t timeout = m_iTimeOut;
        m_event->EventWaitOption_RetEvent_EventMask_OutTime(UPF_WAIT_ANY | UPF_WAIT_CONSUME | UPF_WAIT_TIMEOUT, &bits,
                                                            kAnyBit, timeout);
        // Only the quit bit is looked at. The status bits merely end the wait, and tick() reads
        // the status itself, so several posts before one wake-up result in a single step.
        if (bits & kQuitBit) return;
        tick();
    }
}

// Status 0 posts no event, so a running drive notices the stop at its next time-out, resets, and
// then waits without limit. Posting kRunning wakes the thread early, and that wake-up is a full
// step.
void SimulatorGuide::tick() {
    switch (getSimulatorStatus()) {
        case kStopped:
            simulatorEnd();
            m_iTimeOut = UPF_WAIT_FOREVER;
            break;
        case kRunning:
            simulatorStart();
            m_iTimeOut = kStepMs;
            break;
        default:
            break;  // paused: the time-out stays as it was
    }
}

// Starting again after a pause reloads the route but keeps the indices and distances, so the car
// goes on from where it was; arriveReGuide() is what rewinds it.
void SimulatorGuide::setSimulatorEvent(int status) {
    {
        std::lock_guard<std::mutex> lock(m_simulatroLock);
        // The route is reloaded with the status under one lock, so a step never sees one
        // without the other.
        if (status == kRunning) {
            route_.reset();
            // The loader runs with m_simulatroLock held, so it must not call back into methods
            // that take this lock.
            if (loader_) route_ = loader_();
        }
        m_iSimulatorStatus = status;
    }
    if (status > 0) {
        m_event->EventSetOption_SetEvent(UPF_SET_OR, static_cast<uint32_t>(status));
        // After a way out, a new start's first drive starts the thread again.
        startThread();
    }
}

void SimulatorGuide::handToMatching(const LocationOut& position) {
    RoadMatchingService::addSimulatorGpsPos(position);
}

int SimulatorGuide::getSimulatorStatus() const {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    return m_iSimulatorStatus;
}

void SimulatorGuide::arriveReGuide() {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    m_imatchNodeIndex = 0;
    m_imatchLinkIndex = 0;
    m_imatchRouteDist = 0.0f;
    m_ipassedDistance = 0.0f;
    m_inodeDistance = 0.0f;
    m_simulatorGPSInfo = LocationOut();
}

void SimulatorGuide::setRouteLoader(SimulatorRouteLoader loader) {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    loader_ = std::move(loader);
}

void SimulatorGuide::setPositionSink(std::function<void(const LocationOut&)> sink) {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    sink_ = std::move(sink);
}

void SimulatorGuide::initData() {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    route_.reset();
    if (loader_) route_ = loader_();
}

void SimulatorGuide::clearData() {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    route_.reset();
}

// Goes further than arriveReGuide(): the route, the status and the speed go as well. A drive
// started afterwards stands still until setSimulatorSpeed() is called.
void SimulatorGuide::resetSimulatorData() {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    m_imatchNodeIndex = 0;
    m_imatchLinkIndex = 0;
    m_imatchRouteDist = 0.0f;
    m_ipassedDistance = 0.0f;
    m_inodeDistance = 0.0f;
    m_iSimulatorSpeed.store(0);
    m_iSimulatorStatus = kStopped;
    m_simulatorGPSInfo = LocationOut();
    route_.reset();
}

// Takes no lock. The pointer leads into route_, so the caller must hold m_simulatroLock for as
// long as it uses it while other threads can change the route.
const GeoLocation* SimulatorGuide::getNodeInfoByIndex(int i) const {
    if (!route_ || i < 0 || static_cast<size_t>(i) >= route_->nodes.size()) return nullptr;
    return &route_->nodes[static_cast<size_t>(i)];
}

GeoLocation SimulatorGuide::calcRelativePointEx_startNode_endNode_length_totale(const GeoLocation& start,
                                                                                const GeoLocation& end,
                                                                                int32_t length, int32_t total) {
    if (total == 0) return start;
    auto along = [&](int32_t a, int32_t b) {
        if (a == b) return a;
        // Multiplies before dividing, since length / total alone would be 0 inside a segment. From
        // 1000 to 4000 with length 25 of 100: 1000 + 25 * 3000 / 100 = 1750.
        return static_cast<int32_t>(a + static_cast<int64_t>(length) * (static_cast<int64_t>(b) - a) / total);
    };
    return GeoLocation(along(start.longitude, end.longitude), along(start.latitude, end.latitude));
}

// Needs m_simulatroLock held by the caller. It spends one step's distance segment by segment, then
// finds the link for the road attributes. On a return of 0 m_simulatorGPSInfo keeps the previous
// position.
int SimulatorGuide::makeSimulatedPosition() {
    if (!route_ || route_->links.empty() || route_->nodes.empty() || m_iSimulatorStatus != kRunning) return 0;
    const int n = static_cast<int>(route_->nodes.size());
    const int v = m_iSimulatorSpeed.load();
    int k = m_imatchNodeIndex;
    const GeoLocation* from = nullptr;  // the segment the car is on
    const GeoLocation* to = nullptr;
    GeoLocation position;
    bool atEnd = k == n - 1;
    if (!atEnd) {
        if (k >= n - 1) return 0;
        // Metres covered in 0.1 s: 72 km/h is 20 m/s, so 2 m.
        float e = static_cast<float>(v) / 3.6f * 0.1f;
        for (;;) {
            from = getNodeInfoByIndex(k);
            to = getNodeInfoByIndex(k + 1);
            if (!from || !to) return 0;
            if (!from->compare(*to)) {
                uint32_t t = 0;
                CalcDistanceMeters(&t, *from, *to);
                // Take a 50 m segment starting at 120 m with e = 2. At 30 m into it, 152 < 170, so
                // the car stays and moves to 32 m. At 49 m, 171 is past 170, so 1 m is used up
                // here and the remaining 1 m is spent on the next segment.
                if (e + m_ipassedDistance < static_cast<float>(static_cast<int64_t>(t + m_imatchRouteDist))) {
                    m_inodeDistance += e;
                    // The position moves in whole metres, while m_inodeDistance keeps the
                    // fraction. At 18 km/h (0.5 m a step) the point therefore shifts on every
                    // second step.
                    position = calcRelativePointEx_startNode_endNode_length_totale(
                        *from, *to, static_cast<int32_t>(m_inodeDistance), static_cast<int32_t>(t));
                    m_ipassedDistance = m_inodeDistance + m_imatchRouteDist;
                    break;
                }
                e -= static_cast<float>(t) - m_inodeDistance;
                m_inodeDistance = 0.0f;
                m_imatchRouteDist += static_cast<float>(t);
                m_ipassedDistance = m_imatchRouteDist;
            }
            k = ++m_imatchNodeIndex;
            if (k >= n - 1) {
                atEnd = true;
                break;
            }
        }
    }
    if (atEnd) {
        if (n < 2) return 0;
        // At the end the last two nodes are taken, because the bearing below needs a segment even
        // when the loop did not run. While the status stays running, each further step gives this
        // same end point.
        from = getNodeInfoByIndex(n - 2);
        to = getNodeInfoByIndex(n - 1);
        position = *to;
        m_imatchLinkIndex = static_cast<int>(route_->links.size()) - 1;
        m_ipassedDistance = m_imatchRouteDist;
    } else {
        const int lastLink = static_cast<int>(route_->links.size()) - 1;
        while (m_imatchLinkIndex < lastLink) {
            const SimulatorLink& link = route_->links[static_cast<size_t>(m_imatchLinkIndex)];
            // A link covers nodeStart up to but not including nodeStart + nodeCount: with 10 and
            // 5, node 14 is still on it and node 15 moves on. The search only goes forward,
            // continuing from the last step's link.
            if (static_cast<uint32_t>(m_imatchNodeIndex) < link.nodeStart + link.nodeCount) break;
            ++m_imatchLinkIndex;
        }
    }
    const SimulatorLink& link = route_->links[static_cast<size_t>(m_imatchLinkIndex)];
    LocationOut out;
    out.longitude = position.longitude;
    out.latitude = position.latitude;
    out.speed = static_cast<float>(v) / 3.6f;
    const float radians = GEOHelper::calcAngel(from->longitude, from->latitude, to->longitude, to->latitude);
    out.bearing = static_cast<int16_t>(radians * 180.0f / std::numbers::pi_v<float>);
    out.nrc = link.roadKind;
    out.fow = link.roadType;
    out.construct = link.construct;
    out.onRoad = 1;
    out.decrypted = 1;
    out.frequency = 1;
    m_simulatorGPSInfo = out;
    return 1;
}

// Position and sink are copied under the lock and the sink is called without it, so a sink may
// call lastPosition() or setPositionSink() without blocking itself.
void SimulatorGuide::simulatorStart() {
    LocationOut made;
    std::function<void(const LocationOut&)> sink;
    {
        std::lock_guard<std::mutex> lock(m_simulatroLock);
        if (!makeSimulatedPosition()) return;
        made = m_simulatorGPSInfo;
        sink = sink_;
    }
    if (sink) sink(made);
}

int SimulatorGuide::simulatorEnd() {
    resetSimulatorData();
    return 1;
}

float SimulatorGuide::passedDistance() const {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    return m_ipassedDistance;
}

LocationOut SimulatorGuide::lastPosition() const {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    return m_simulatorGPSInfo;
}

int SimulatorGuide::matchNodeIndex() const {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    return m_imatchNodeIndex;
}

int SimulatorGuide::matchLinkIndex() const {
    std::lock_guard<std::mutex> lock(m_simulatroLock);
    return m_imatchLinkIndex;
}
