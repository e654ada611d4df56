// Walk and bus route replies made by the sample city's planner at build time, the model
// each must give, and a small writer of replies for the cases a test shapes by hand.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "guide/events/RGProtocol.h"
#include "guide/records/RouteRecords.h"
#include "guide/walkbus/WalkBusRecords.h"

namespace guidetest {

struct WalkBusCase {
    std::string name;
    std::vector<uint8_t> bytes;
    nlohmann::json truth;
};

// The case names (walk_* or bus_*) of $PELLOX_WALKBUS, sorted.
std::vector<std::string> WalkBusCaseNames(const std::string& prefix);
// Loads replies/<name>.bin and truth/<name>.json; fails the test when they are missing.
WalkBusCase LoadWalkBusCase(const std::string& name);

// Checks parsed routes and the request's destination texts against the truth.
void ExpectWalkMatchesTruth(const std::vector<WalkData>& routes, const RouteCalcInfo& request,
                            const nlohmann::json& truth);
void ExpectBusMatchesTruth(const std::vector<BusData>& routes, const RouteCalcInfo& request,
                           const nlohmann::json& truth);

// Notes the route calculation events it is given (finished, no route, network failure)
// and passes them on.
class CalcEventLog : public RGProtocol {
  public:
    int dealCalcRouteFinish() override;
    int dealCalcRouteFail() override;
    int dealCalcRouteNetFail() override;
    // The events delivered on the main thread since the last call.
    std::vector<uint16_t> delivered();

  private:
    int note(uint16_t id);
    std::vector<uint16_t> m_ids;
};

// -- replies shaped by hand --------------------------------------------------------------
struct TestStep {
    GeoLocation pos;
    uint8_t direct = 0;
    uint8_t guide = 0;
    std::string text;
};

struct TestShape {
    GeoLocation start;
    GeoLocation end;
    std::vector<std::pair<int16_t, int16_t>> deltas;
    int32_t count = -1;  // the delta count written; -1: the number of deltas
};

struct TestWalkLink {
    char letter = 'W';
    std::vector<TestStep> steps;
    int32_t length = 0;
    int32_t time = 0;
    TestShape shape;
    std::string name;
};

struct TestStop {
    std::string id;
    std::string name;
    GeoLocation pos;
};

struct TestBusLink {
    char letter = 'B';
    std::string id;
    std::string name;
    std::vector<TestStop> stops;
    std::vector<TestStep> steps;
    int32_t length = 0;
    int32_t time = 0;
    TestShape shape;
};

// A letter that a walk reply carries alone.
struct TestLetter {
    char letter;
};

using TestLink = std::variant<TestWalkLink, TestBusLink, TestLetter>;

// A reply with return code 0, the destination texts and the routes given.
std::vector<uint8_t> EncodeReply(const std::string& address, const std::string& name,
                                 const std::vector<std::vector<TestLink>>& routes);

}  // namespace guidetest
