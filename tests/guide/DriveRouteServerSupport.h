// A fixture for drive route calculation against the reference server: the channel up,
// the drive route control reset, and recorders of the guidance events (delivered on the
// main thread), the prompts, the route shapes handed to matching and the request texts
// the server received.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "guide/control/DriveRouteLinks.h"
#include "guide/events/RGProtocol.h"
#include "guide/records/RouteRecords.h"
#include "matching/records/LocationInt.h"

class DriveRouteControl;

namespace guidetest {

class DriveRouteServerTest : public ::testing::Test, public RGProtocol {
  protected:
    void SetUp() override;
    void TearDown() override;

    static DriveRouteControl& control();
    // The request that reproduces a route case of the maker (requests.json).
    RouteCalcInfo caseRequest(const std::string& name) const;
    const nlohmann::json& caseValues(const std::string& name) const { return requests_.at(name); }
    // Options of the drive route service for its next requests.
    bool service(nlohmann::json options) const;
    // The drive route texts the server received, in order.
    std::vector<std::string> driveTexts() const;
    // The text the client must send for these values.
    static std::string expectedText(const RouteCalcInfo& request);
    // Forgets the events, prompts and shapes recorded so far.
    void clearRecords();
    // The case's route calculated whole on a server cleared first, then the records
    // forgotten and the vehicle at the route's start.
    void planWhole(const std::string& name, RouteCalcInfo* request);
    // Where the vehicle is when a reroute asks: on a road at the request's start, heading east.
    static LocationOut vehicleAt(const RouteCalcInfo& request);

    // Main thread: waits until the event arrived `count` times.
    bool waitEvent(uint16_t id, size_t count = 1, int timeoutMs = 20000);
    // Waits until the queue and the drive control are idle and the events are delivered.
    bool waitIdle();
    size_t eventCount(uint16_t id) const;

    std::vector<std::string> prompts() const;
    // Sizes of the shapes handed to matching, -1 for "no route".
    std::vector<long> shapes() const;
    void setVehicle(const LocationOut& at);

    std::vector<uint16_t> events;  // main thread

    // Every handler records its event and lets it go on.
    int dealCalcRouteFinish() override { return note(0x4100); }
    int dealCalcRouteFail() override { return note(0x4101); }
    int dealRerouteSuccess() override { return note(0x4102); }
    int dealReCalcRouteFail() override { return note(0x4103); }
    int dealCalcRouteNetFail() override { return note(0x4105); }
    int dealDownLoadFinish() override { return note(0x410F); }
    int dealLongGuidFail() override { return note(0x4112); }

    RefServerControl server_ = RefServerControl::fromEnvironment();

  private:
    int note(uint16_t id) {
        events.push_back(id);
        return 1;
    }

    nlohmann::json requests_;
    DriveRouteLinks savedLinks_;
    mutable std::mutex lock_;
    std::vector<std::string> prompts_;
    std::vector<long> shapes_;
    LocationOut vehicle_;
};

}  // namespace guidetest
