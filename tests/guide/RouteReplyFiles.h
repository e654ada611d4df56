// Drive route replies made by the sample city's route maker at build time, the model each
// must give, and a parser host that records what the parser tells the drive control.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "guide/parse/DriveParseHost.h"
#include "guide/records/RouteRecords.h"
#include "guide/route/RouteCalcResultInfo.h"

class DriveParse;

namespace guidetest {

struct RouteCase {
    std::string name;
    std::vector<uint8_t> bytes;
    nlohmann::json truth;

    uint32_t midSize() const { return truth.at("midSize").get<uint32_t>(); }
    uint32_t allSize() const { return truth.at("allSize").get<uint32_t>(); }
    size_t guides() const { return truth.at("guides").size(); }
    size_t firstPartGuides() const { return truth.at("firstPartGuides").get<size_t>(); }
    size_t recordOffset(size_t k) const { return truth.at("layout").at("records").at(k).get<size_t>(); }
};

// Loads replies/<name>.bin and truth/<name>.json from $PELLOX_ROUTES; fails the test
// (and returns an empty case) when they are missing.
RouteCase LoadRouteCase(const std::string& name);

class RecordingHost : public DriveParseHost {
  public:
    RecordingHost();

    RouteCalcResultInfo& currentResult() override { return result; }
    bool RouteCalcIsCancel() override { return cancelled; }
    RouteCalcInfo headRequest() override { return request; }
    void setCalcReturnCode(uint16_t code) override { returnCode = code; }
    void routeHandedOver(RouteCalcResultInfo& r) override;
    void firstPartUsable() override { ++firstPartEvents; }
    void routeCompleted(RouteCalcResultInfo& r) override;

    // A fresh parse record, as for a new request.
    void reset();

    RouteCalcResultInfo result;
    RouteCalcInfo request;
    bool cancelled = false;
    uint16_t returnCode = RouteRequest::kNoRoute;  // what the control sets before sending
    int handOvers = 0;
    int firstPartEvents = 0;
    int completions = 0;
    std::shared_ptr<DriveDataRoute> stored;  // the model stored under its key
    int storedKey = 0;
};

// Feeds the reply to the parser as the net layer does: after every piece, all bytes so
// far, in a buffer of exactly that size. pieces are the piece lengths; what runs past the
// end is cut. Returns the last answer of the parser.
int FeedInPieces(DriveParse& parser, const std::vector<uint8_t>& bytes, const std::vector<size_t>& pieces);
// Piece lengths drawn from [lo, hi] with a fixed seed, covering size bytes.
std::vector<size_t> RandomPieces(size_t size, size_t lo, size_t hi, uint32_t seed);

// Checks the parsed model against the maker's truth, all of it or the first part only.
void ExpectModelMatchesTruth(const RouteCalcResultInfo& result, const nlohmann::json& truth, bool complete);
// Checks that every index in the model names an element that exists.
void ExpectModelConsistent(const DriveDataRoute& route);

}  // namespace guidetest
