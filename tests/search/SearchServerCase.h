// A search test case against the reference server ($PELLOX_SEARCH_REFSERVER_DIR), which
// answers from the sample city's places ($PELLOX_PLACES): the configuration pointing at
// the server, the channel up, every search manager empty, a delegate that records what it
// hears, and the places as the server knows them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "search/bus/BusSearchRecords.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchProtocol.h"

namespace searchtest {

// Service codes of the name, around and point searches.
inline constexpr const char* kName = "10030006";
inline constexpr const char* kAround = "10030001";
inline constexpr const char* kPoint = "10030003";

inline constexpr int32_t kCentreLon = 1072000000;
inline constexpr int32_t kCentreLat = 367777468;

struct Heard {
    SrchType type;
    int32_t state;
    bool success;
    bool operator==(const Heard&) const = default;
};

// Records every outcome and answers `answer`.
class RecordingDelegate : public SrchProtocol {
  public:
    explicit RecordingDelegate(int answer = 1) : answer_(answer) {}
    std::vector<Heard> heard;
    // Runs as an outcome is heard, when set.
    std::function<void()> onHeard;

    int srchNameSucessProtocol(int32_t s) override { return note(kSrchName, s, true); }
    int srchNameFailProtocol(int32_t s) override { return note(kSrchName, s, false); }
    int srchAroundSucessProtocol_srchType(int32_t s, SrchType t) override { return note(t, s, true); }
    int srchAroundFailProtocol_srchType(int32_t s, SrchType t) override { return note(t, s, false); }
    int srchPickUpSucessProtocol(int32_t s) override { return note(kSrchPickUp, s, true); }
    int srchPickUpFailProtocol(int32_t s) override { return note(kSrchPickUp, s, false); }
    int srchBusStationSucessProtocol(int32_t s) override { return note(kSrchBusStation, s, true); }
    int srchBusStationFailProtocol(int32_t s) override { return note(kSrchBusStation, s, false); }
    int srchBusRouteSucessProtocol(int32_t s) override { return note(kSrchBusRoute, s, true); }
    int srchBusRouteFailProtocol(int32_t s) override { return note(kSrchBusRoute, s, false); }
    int srchBusAccurateSucessProtocol(int32_t s) override { return note(kSrchBusAccurate, s, true); }
    int srchBusAccurateFailProtocol(int32_t s) override { return note(kSrchBusAccurate, s, false); }
    int srchBusDetailSucessProtocol(int32_t s) override { return note(kSrchBusDetail, s, true); }
    int srchBusDetailFailProtocol(int32_t s) override { return note(kSrchBusDetail, s, false); }
    int srchRoadSucessProtocol(int32_t s) override { return note(kSrchRoad, s, true); }
    int srchRoadFailProtocol(int32_t s) override { return note(kSrchRoad, s, false); }
    int srchIntersectionSucessProtocol_srchType(int32_t s, SrchType t) override { return note(t, s, true); }
    int srchIntersectionFailProtocol_srchType(int32_t s, SrchType t) override { return note(t, s, false); }

  private:
    int note(SrchType t, int32_t s, bool ok) {
        heard.push_back({t, s, ok});
        if (onHeard) onHeard();
        return answer_;
    }
    int answer_;
};

// A request of the screens' shape: page 1 of 32 at the city's centre.
SearchReq request(const std::string& name, int32_t startPage = 1);

// A bus search of the kind in the sample city (110100).
std::unique_ptr<BusSearchReqInfo> busRequest(int kind, const std::string& name, int page = 1, int size = 10);

// The sample city's data in the JSON file the environment variable names (not an object
// when there is none).
const nlohmann::json& sampleData(const std::string& variable);

class ServerCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Faults for the next requests of the service.
    bool fault(const std::string& code, nlohmann::json options) const;
    // The request texts of the service the server got, oldest first.
    std::vector<std::string> requests(const std::string& code) const;
    // Queues the request and waits for its delivery to the recorder; what was heard.
    Heard search(SrchType type, const SearchReq& request);
    Heard search(SrchType type, std::unique_ptr<SrchRequestBase> request);
    // Waits until the hub is idle and every delivery has run.
    void settle();
    // The place of the id in the server's places.
    nlohmann::json place(int32_t id) const;
    const nlohmann::json& places() const;

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_SEARCH_REFSERVER_DIR");
    edbfixture::TempFolder folder_;
    RecordingDelegate recorder_;
};

}  // namespace searchtest
