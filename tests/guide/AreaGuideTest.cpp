// The area announcement against the reference server, which answers with the sample
// city's administrative areas (bands from south-west to north-east: 燕山省 清河市 and 燕山省
// 永安市 at the city's south-west corner and beyond, then 北平市), fed with matched
// positions the way map matching hands them out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include <cmath>
#include <fstream>
#include <memory>
#include <thread>

#include "EeyeDrive.h"
#include "EeyeServerCase.h"
#include "engine/config/Config.h"
#include "guide/area/AreaGuide.h"
#include "wait/WaitFor.h"
#include <sqlite3.h>

namespace {

// Metres east and north of the sample city's centre, in map units.
LocationOut at(double east, double north) {
    constexpr double kUnitsPerDegree = 9216000.0;
    constexpr double kMetresPerDegree = 111194.93;
    constexpr int32_t kCentreLon = 1072000000;
    constexpr int32_t kCentreLat = 367777468;
    const double lat0 = kCentreLat / kUnitsPerDegree * M_PI / 180.0;
    LocationOut out;
    out.longitude = kCentreLon + static_cast<int32_t>(std::lround(east * kUnitsPerDegree / (kMetresPerDegree * std::cos(lat0))));
    out.latitude = kCentreLat + static_cast<int32_t>(std::lround(north * kUnitsPerDegree / kMetresPerDegree));
    out.onRoad = 1;
    return out;
}

// Positions in the bands, each more than 5 km from the one before, as the guide asks
// again only farther on.
const LocationOut kInQingHe = at(-5600, -5600);
const LocationOut kInYongAn = at(-800, -8200);
const LocationOut kInBeiPing = at(4500, 3000);

class AreaGuideTest : public eeyetest::ServerCase {
  protected:
    AreaGuideTest() : ServerCase("10030002") {}
    void SetUp() override {
        ServerCase::SetUp();
        start();
    }
    void TearDown() override {
        guide_.reset();
        ServerCase::TearDown();
    }
    void start() {
        guide_ = std::make_unique<AreaGuide>(folder_.file(AreaGuide::kFileName));
        guide_->initDB();
    }
    size_t areaRequests() const { return requests().size(); }
    // Hands in a position and waits until the area thread has dealt with it.
    void drive(const LocationOut& position) {
        const uint32_t before = guide_->stepsDone();
        guide_->onLocationChanged(position);
        ASSERT_TRUE(pellox::test::waitFor([&] { return guide_->stepsDone() > before; }));
    }
    stAreaInfo_t area() {
        stAreaInfo_t out;
        guide_->getAreaInf(&out);
        return out;
    }

    eeyetest::WarningLog log_;
    std::unique_ptr<AreaGuide> guide_;
};

TEST_F(AreaGuideTest, ADriveAcrossACityBorderAndAProvinceBorder) {
    EXPECT_EQ(110000, area().iClassCode);
    EXPECT_EQ("", area().acProvince);
    EXPECT_EQ("北京市", area().acCity);

    // The first position asks at once, with the exact request text.
    const LocationOut first = kInQingHe;
    drive(first);
    EXPECT_EQ((std::vector<std::string>{"*12,您已进入燕山省清河市"}), log_.prompts());
    const auto received = server_.received("rrp").value("messages", nlohmann::json::array());
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(AreaGuide::make_areainfo_url(first.longitude, first.latitude), received.back().get<std::string>());
    EXPECT_EQ("10030002pos=" + std::to_string(first.longitude) + "," + std::to_string(first.latitude) + "&key=" +
                  UPF_Config_GetServiceKey() + "&vercode=98",
              AreaGuide::make_areainfo_url(first.longitude, first.latitude));
    EXPECT_EQ(130100, area().iClassCode);

    // Within 5 km nothing is asked.
    drive(at(-3000, -4000));
    EXPECT_EQ(1u, areaRequests());

    // Another city of the same province: only the city.
    drive(kInYongAn);
    EXPECT_EQ("*12,您已进入永安市", log_.prompts().back());
    // Another province whose city has its name: the name once.
    drive(kInBeiPing);
    EXPECT_EQ("*12,您已进入北平市", log_.prompts().back());
    EXPECT_EQ(3u, log_.prompts().size());
    EXPECT_EQ(110000, area().iClassCode);
    EXPECT_EQ("北平市", area().acProvince);
    EXPECT_EQ("", area().acCity);  // the same as the province
}

// Matching hands positions in on its own thread from the moment the guide listens, before
// the guide has started (the app starts it on the main thread once the engine is up).
TEST_F(AreaGuideTest, PositionsThatComeWhileTheGuideStartsDoNotMeetItsStart) {
    guide_ = std::make_unique<AreaGuide>(folder_.file(AreaGuide::kFileName));
    // Relaxed: no order between the two threads but the guide's own.
    std::atomic<int> handedIn{0};
    std::atomic<bool> started{false};
    std::thread matching([&] {
        for (int i = 0; i < 100000 && !started.load(std::memory_order_relaxed); ++i) {
            guide_->onLocationChanged(kInQingHe);
            handedIn.store(i + 1, std::memory_order_relaxed);
        }
    });
    const bool before = pellox::test::waitFor([&] { return handedIn.load(std::memory_order_relaxed) > 0; });
    guide_->initDB();
    started.store(true, std::memory_order_relaxed);
    matching.join();
    ASSERT_TRUE(before) << "no position handed in before the start";
    // The started guide takes the next position.
    drive(kInQingHe);
    EXPECT_EQ(130100, area().iClassCode);
}

TEST_F(AreaGuideTest, ANameWithAQuoteIsStoredAndReadAfterARestart) {
    ASSERT_TRUE(fault({{"fault", "set"}, {"key", "city"}, {"value", "清\"河'市"}}));
    guide_->setIsPauseState(true);
    drive(kInQingHe);
    EXPECT_TRUE(log_.prompts().empty());  // paused: silent, but the area changes
    EXPECT_EQ("清\"河'市", area().acCity);
    guide_.reset();
    start();
    EXPECT_EQ(130100, area().iClassCode);
    EXPECT_EQ("燕山省", area().acProvince);
    EXPECT_EQ("清\"河'市", area().acCity);
    EXPECT_EQ(kInQingHe.longitude, area().stUFOAbsPos.Longitude);
}

// Where a new user starts (the app's and the tour's start), the area is the city whose
// places, lines and roads lie around them.
TEST_F(AreaGuideTest, TheSampleCitysStartLiesInTheCityAroundIt) {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    ASSERT_NE(nullptr, city);
    std::ifstream in(std::string(city) + "/traces/app_tour.route.json");
    const nlohmann::json route = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(route.is_object() && route["start"].is_array());
    LocationOut start;
    start.longitude = route["start"][0].get<int32_t>();
    start.latitude = route["start"][1].get<int32_t>();
    start.onRoad = 1;
    drive(start);
    EXPECT_EQ(110000, area().iClassCode);
    EXPECT_EQ("北平市", area().acProvince);
    EXPECT_EQ((std::vector<std::string>{"*12,您已进入北平市"}), log_.prompts());
}

// The stored area is replaced in one transaction: when the new row cannot go in, the old
// one stays, and the next start finds it.
TEST_F(AreaGuideTest, AFailedStoreKeepsTheAreaStoredBefore) {
    stAreaInfo_t first;
    first.iClassCode = 130100;
    first.acProvince = "燕山省";
    first.acCity = "清河市";
    first.stUFOAbsPos.Longitude = at(-4000, -3000).longitude;
    first.stUFOAbsPos.Latitude = at(-4000, -3000).latitude;
    guide_->SetAreaInfo(first);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(folder_.file(AreaGuide::kFileName).c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db,
                                          "create trigger refuse before insert on AreaInf "
                                          "begin select raise(abort, 'full'); end;",
                                          nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    stAreaInfo_t second = first;
    second.iClassCode = 110000;
    second.acProvince = "北平市";
    second.acCity = "北平市";
    guide_->SetAreaInfo(second);
    EXPECT_FALSE(guide_->saveToDB());
    guide_.reset();
    start();
    EXPECT_EQ(130100, area().iClassCode);
    EXPECT_EQ("清河市", area().acCity);
}

TEST_F(AreaGuideTest, RepliesThatBringNoAreaChangeNothing) {
    struct Case {
        const char* name;
        nlohmann::json fault;
        uint32_t requestDistance;
        uint32_t updateDistance;
    };
    // Without an area yet, each failure widens both distances by 1000 m.
    const Case failures[] = {
        {"message 1", {{"fault", "message"}, {"message", 1}}, 1000, 6000},
        {"no JSON", {{"fault", "body"}, {"text", "{\"message\":0,"}}, 2000, 7000},
        {"a number for a name", {{"fault", "set"}, {"key", "province"}, {"value", 7}}, 3000, 8000},
        {"no reply (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}, 4000, 9000},
        {"a whole reply with status 500", {{"reply_status", 500}}, 5000, 10000},
    };
    double east = -4000;
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fault(c.fault));
        drive(at(east, -3000));
        EXPECT_EQ(c.requestDistance, guide_->requestDistance());
        EXPECT_EQ(c.updateDistance, guide_->updateDistance());
        east += 5000;  // past the widened distance
    }
    EXPECT_EQ(6u, areaRequests());
    EXPECT_TRUE(log_.prompts().empty());
    EXPECT_EQ("北京市", area().acCity);

    // A reply without a city parses, speaks nothing and keeps the area; the next try
    // waits for 5000 m more.
    ASSERT_TRUE(fault({{"fault", "omit"}, {"key", "city"}}));
    drive(at(-4000, -3000));
    EXPECT_TRUE(log_.prompts().empty());
    EXPECT_EQ("北京市", area().acCity);
    EXPECT_EQ(10000u + 5000u, guide_->updateDistance());
}

// A service that keeps failing is asked again only farther on from the last request, not
// at every fix past the distance from the last area known.
TEST_F(AreaGuideTest, AFailingServiceIsNotAskedAtEveryFix) {
    ASSERT_TRUE(fault({{"reply_status", 500}, {"count", -1}}));
    for (int i = 0; i < 30; ++i) drive(at(-4000 + 30 * i, -3000));
    EXPECT_EQ(1u, areaRequests());
    // At the widened distance from that request, once more.
    drive(at(-4000 + 1000 + 50, -3000));
    EXPECT_EQ(2u, areaRequests());
}

}  // namespace
