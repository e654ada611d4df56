/*
 * Runs guidance in tests on a clock that moves only when told to, with positions coming from
 * simulator ticks or fed by hand. Each step or feed waits until guidance and the main queue are
 * done, so a test can read the state straight afterwards. Routes come from stored replies that are
 * parsed and handed to route control, and the geometry helpers turn their nodes into fixes on or
 * beside the line. The clock, the position sink and the event delegate are process-wide, so a test
 * keeps one clock object and one event recorder at a time.
 */
#include "GuidanceSupport.h"

#include <cmath>
#include <numbers>

#include "RouteReplyFiles.h"
#include "engine/geo/Geodesy.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/parse/DriveParse.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/route/DriveDataRoute.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/foundation/RunLoop.h"
#include "support/wait/WaitFor.h"

namespace guidetest {

namespace {

// Base of the test clock in seconds, while now_ counts milliseconds: at 1999 ms the clock reads
// this value plus 1.
constexpr int64_t kEpochSeconds = 1378022400;

// Guidance comes first because its steps can queue work for the main queue. The result tells only
// whether guidance became idle; the queue is settled either way.
bool settled() {
    const bool idle = GuideControl::Instance().waitIdle();
    pellox::foundation::settleMainQueue();
    return idle;
}

}  // namespace

HandClockGuidance::HandClockGuidance() {
    guideclock::setNowForTest([this] { return kEpochSeconds + now_.load() / 1000; });
    // A sleep returns at once and moves the clock instead, so pauses cost no real time.
    guideclock::setSleepForTest([this](uint32_t ms) { now_ += ms; });
    GuideControl& guide = GuideControl::Instance();
    // Otherwise the first fix could be dropped as a repeat of the previous test's last one.
    guide.resetFixFilter();
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    simulator.setHandClock(true);
    // Replaces the default sink, handToMatching, so simulated positions go straight to guidance,
    // marked as simulated.
    simulator.setPositionSink([](const LocationOut& position) {
        LocationOut simulated = position;
        simulated.provider = PositionProvider::kSimulated;
        GuideControl::Instance().onLocationChanged(simulated);
    });
}

// Takes everything down in dependency order: the demo drive, guidance, the simulator, and the
// clock last, because its hooks capture this object.
HandClockGuidance::~HandClockGuidance() {
    GuideControl& guide = GuideControl::Instance();
    if (!guide.getDSIsStop()) guide.ChangeDS(true);
    guide.waitIdle();  // its reset done before the one below
    guide.ResetRouteGuideInfo(GuideControl::kResetStop);
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    simulator.setSimulatorEvent(SimulatorGuide::kStopped);
    simulator.tick();
    simulator.setPositionSink(SimulatorGuide::handToMatching);
    simulator.setHandClock(false);
    settled();
    guide.resetFixFilter();
    // A reroute still being asked reads this clock on the calculation thread.
    pellox::test::waitFor([] { return !RGCalcRouteControl::Instance().isCalculating(); });
    // Removed only after the waits above, since other threads may read the clock until then.
    guideclock::setNowForTest(nullptr);
    guideclock::setSleepForTest(nullptr);
}

// Moves the simulated drive by one tick and the clock by kStepMs. False means guidance did not
// become idle.
bool HandClockGuidance::step() {
    SimulatorGuide::Instance().tick();
    now_ += SimulatorGuide::kStepMs;
    return settled();
}

// Leaves the clock alone: callers advance it first, or successive fixes fall in the same second.
bool HandClockGuidance::feed(const LocationOut& fix) {
    GuideControl::Instance().onLocationChanged(fix);
    return settled();
}

GuidanceEvents::GuidanceEvents() {
    RGDelegate::Instance().setRGDelegate(this);
}

GuidanceEvents::~GuidanceEvents() {
    // Events already queued still arrive before the object is unregistered. A derived class's part
    // is gone by now, so its overrides no longer run.
    pellox::foundation::settleMainQueue();
    RGDelegate::Instance().deallocRGDelegate(this);
}

size_t GuidanceEvents::count(uint16_t id) const {
    size_t n = 0;
    for (const uint16_t e : events) n += e == id;
    return n;
}

// Parses the stored reply in one piece and makes the result the current route. Returns null if
// nothing was stored or the route has no guide points.
std::shared_ptr<DriveDataRoute> MakeCurrentRoute(const std::string& name) {
    const RouteCase reply = LoadRouteCase(name);
    RecordingHost host;
    DriveParse parser(&host);
    FeedInPieces(parser, reply.bytes, {reply.bytes.size()});
    if (!host.stored || host.stored->m_RouteGuideInfoList.empty()) return nullptr;
    // As a calculation hands it over: the request's destination is the route's end.
    host.result.calcInfo.stDestPoint = host.stored->m_RouteGuideInfoList.back().stPos;
    host.result.calcInfo.cReRouteFlag = 0;
    host.result.iRouteIndex = 1;
    host.result.driveDataRoute = host.stored;
    DriveRouteControl::Instance().routeHandedOver(host.result);
    return host.stored;
}

std::vector<GeoLocation> RouteNodes(const DriveDataRoute& route) {
    std::vector<GeoLocation> nodes;
    for (const std::vector<NoteInfo>& list : route.m_RouteNodeInfoList.snapshot()) {
        for (const NoteInfo& node : list) nodes.push_back(node.notePos);
    }
    return nodes;
}

// Walks the segments until the wanted distance falls inside one, then interpolates. With segments
// of 100 m and 50 m, 120 m lies 0.4 along the second. Distances past the end give the last node,
// with the bearing of the last segment that has a length.
GeoLocation PointAlong(const std::vector<GeoLocation>& line, double metres, int* bearing) {
    double run = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double north = 0, east = 0;
        CalcNorthEastMeters(&north, &east, line[i], line[i + 1]);
        const double length = std::hypot(north, east);
        // Repeated nodes have no direction and would divide by zero below.
        if (length <= 0) continue;
        if (bearing) {
            // Clockwise from north: due west comes out as -90 and becomes 270, and 359.7 rounds to
            // 360 and wraps to 0.
            const double degrees = std::atan2(east, north) * 180.0 / std::numbers::pi;
            *bearing = static_cast<int>(std::lround(degrees < 0 ? degrees + 360 : degrees)) % 360;
        }
        if (run + length >= metres) {
            const double f = (metres - run) / length;
            return GeoLocation(static_cast<int32_t>(std::lround(line[i].longitude + f * (line[i + 1].longitude - line[i].longitude))),
                               static_cast<int32_t>(std::lround(line[i].latitude + f * (line[i + 1].latitude - line[i].latitude))));
        }
        run += length;
    }
    return line.empty() ? GeoLocation() : line.back();
}

// Positive metres go to the right of the bearing, negative to the left. Each axis is rounded to
// whole metres: 10 m at bearing 45 becomes 7 east and 7 south, about 9.9 m.
GeoLocation Beside(const GeoLocation& at, int bearing, double metres) {
    const double right = (bearing + 90) * std::numbers::pi / 180.0;
    int32_t lon = 0, lat = 0;
    MetersToLonSpan(&lon, static_cast<int32_t>(std::lround(metres * std::sin(right))), at.latitude);
    MetersToLatSpan(&lat, static_cast<int32_t>(std::lround(metres * std::cos(right))), at.latitude);
    return GeoLocation(at.longitude + lon, at.latitude + lat);
}

// Builds a fix as matching would deliver it, already on a road. The bearing is stored as given,
// without wrapping at 360.
LocationOut MatchedFix(const GeoLocation& at, int bearing, float speed, int fow) {
    LocationOut fix;
    fix.longitude = at.longitude;
    fix.latitude = at.latitude;
    fix.bearing = static_cast<int16_t>(bearing);
    fix.speed = speed;
    fix.onRoad = 1;
    fix.fow = fow;
    fix.nrc = 2;
    fix.provider = PositionProvider::kGpsFine;
    return fix;
}

}  // namespace guidetest
