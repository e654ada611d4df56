// Guidance driven by hand: guidance's clock is a virtual one that the test advances (the
// demo drive's pauses advance it at once), the simulated drive steps 100 ms per step(),
// and its positions go straight to the guide control as map matching would pass them.
// Also: a maker's route made the current drive route, and matched positions along it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/RGProtocol.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteMatch.h"
#include "matching/records/LocationInt.h"

class DriveDataRoute;

namespace guidetest {

class HandClockGuidance {
  public:
    HandClockGuidance();
    ~HandClockGuidance();  // guidance stopped, the simulated drive back on its thread

    int64_t nowMs() const { return now_.load(); }
    void advance(int64_t ms) { now_ += ms; }
    // One step of the simulated drive, then guidance idle and its events delivered.
    bool step();
    // A matched position to the guide control, then guidance idle and its events delivered.
    bool feed(const LocationOut& fix);

  private:
    std::atomic<int64_t> now_{0};
};

// Records the guidance events delivered on the main thread.
class GuidanceEvents : public RGProtocol {
  public:
    GuidanceEvents();
    ~GuidanceEvents() override;
    size_t count(uint16_t id) const;
    std::vector<uint16_t> events;

    int dealGuideArrive() override { return note(0x410B); }
    int dealRGMatchStatus() override { return note(0x410D); }
    int dealRerouteSuccess() override { return note(0x4102); }
    int dealReCalcRouteFail() override { return note(0x4103); }
    int dealCalcRouteFinish() override { return note(0x4100); }
    int dealGuideUpdate() override { return note(0x410C); }
    int dealHighRoadICUpdata() override { return note(0x4113); }
    int dealHighRoadSAUpdata() override { return note(0x4114); }
    int eyeeChanged() override { return note(0x4115); }

  private:
    int note(uint16_t id) {
        events.push_back(id);
        return 1;
    }
};

// Guidance with no route, started and stopped around each case.
class GuidanceDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        control().ClearAllRouteInfo();
        control().setRouteValiableFlag(false);
        control().setReRouteFlag(false);
        guide().ResetRouteGuideInfo(GuideControl::kResetStop);
    }
    void TearDown() override {
        guide().ResetRouteGuideInfo(GuideControl::kResetStop);
        control().ClearAllRouteInfo();
    }
    static DriveRouteControl& control() { return DriveRouteControl::Instance(); }
    static GuideControl& guide() { return GuideControl::Instance(); }
    static RouteMatch& match() { return RouteMatch::Instance(); }
};

// The maker's route case parsed whole and made the current drive route (key 1).
std::shared_ptr<DriveDataRoute> MakeCurrentRoute(const std::string& name);
// Every shape node of the route in order.
std::vector<GeoLocation> RouteNodes(const DriveDataRoute& route);
// The point `metres` along the polyline (its last point past the end), with the
// bearing of its segment in whole degrees.
GeoLocation PointAlong(const std::vector<GeoLocation>& line, double metres, int* bearing = nullptr);
// A position `metres` to the right of `at` looking along `bearing`.
GeoLocation Beside(const GeoLocation& at, int bearing, double metres);
// A matched position on a road, moving at `speed` m/s.
LocationOut MatchedFix(const GeoLocation& at, int bearing, float speed = 15.0f, int fow = 1);

}  // namespace guidetest
