// The searches the screens start through the search wrapper, as the search hub keeps them
// and as the reference server receives them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ServerEnv.h"
#include "engine/net/URLEnCode.h"
#include "map/control/BMKMapControl.h"
#include "platform/foundation/RunLoop.h"
#include "screens/framework/UISrchMethod.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"
#include "search/name/NameSearchManger.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

namespace screenserver {
namespace {

// Goes out as admincode in the bus requests and as citycode in the road and crossing requests.
constexpr uint32_t kCity = 110100;

// field() hands back values still URL-encoded, so expected names are encoded the same way before
// comparing.
std::string enc(const std::string& text) { return URLEnCode::url_encode_NSString(text); }

// Runs each search through the wrapper against the reference server. The search managers are
// single shared instances, so they are reset both before and after a test. TearDown settles first,
// so that a search still running cannot leave its outcome in managers already reset.
class UISrchServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server().clear());
        reset();
    }
    void TearDown() override {
        settle();
        reset();
    }
    static void reset() {
        NameSearchManger::Instance()->reset();
        MinTypeSearchManger::Instance()->reset();
        RoadSearchManger::Instance()->reset();
        IntersectionSearchManger::Instance()->reset();
    }
    static void settle() {
        // The worker is joined before the main queue is drained, because an outcome it posts to
        // the main thread is queued only once it has run. In the other order that outcome could
        // still be waiting on return.
        EXPECT_TRUE(SearchInside::Instance()->joinWorker(20000));
        pellox::foundation::settleMainQueue();
    }
    // The one text of the service that the wrapper's call sent.
    template <class Call>
    static std::string sent(const std::string& code, Call call) {
        // Texts are counted per service code, so earlier requests to the same service do not
        // disturb the check for exactly one new text.
        const size_t before = received(code).size();
        call();
        settle();
        const auto texts = received(code);
        EXPECT_EQ(texts.size(), before + 1) << code;
        // With no new text this returns an empty string, not the text of an earlier call, so the
        // caller's field checks cannot pass on old data.
        return texts.size() > before ? texts.back() : std::string();
    }
    static UISrchMethod& srch() { return UISrchMethod::Instance(); }
};

TEST_F(UISrchServerTest, ANameSearchGoesOutFromTheMatchedVehicle) {
    const GeoLocation vehicle = driveEast(kFixLon, kFixLat - 0.002, 4);
    // Rules out a default position, which could otherwise match an unset location in the request
    // and prove nothing.
    ASSERT_NE(vehicle, GeoLocation());
    // The returned text is not needed here. sent() is used to check that one request goes out and
    // to wait until its outcome has been handed over.
    sent("10030006", [&] { srch().sreachName_name(0, "餐厅"); });
    const std::unique_ptr<SearchReq> kept = requestAs<SearchReq>(SrchServerIF::getLastSearchReq(kSrchName));
    ASSERT_NE(kept, nullptr) << "no place found";
    EXPECT_EQ(kept->location.iLongitude, vehicle.longitude);
    EXPECT_EQ(kept->location.iLatitude, vehicle.latitude);
    EXPECT_EQ(kept->pageInfo.startPage, 1);
    EXPECT_EQ(kept->pageInfo.pageCnt, 32);
    EXPECT_EQ(kept->searchName, "餐厅");
    EXPECT_EQ(kept->radois, 0);
}

// All rows pass the same name, and code is a category or an activity depending on the kind. The
// what field therefore shows which argument was used: kSrchAroundMinType with 4352 must send
// mintype:4352 and leave the name out.
TEST_F(UISrchServerTest, AroundKindsSendNameCategoryOrActivityFromTheMapCentre) {
    struct Case {
        int kind;
        int code;
        const char* name;
        std::string what;
    };
    const Case cases[] = {
        {kSrchAroundName, 4352, "茶餐厅", "name:" + enc("茶餐厅")},
        {kSrchAroundMinType, 4352, "茶餐厅", "mintype:4352"},
        {kSrchAroundActivity, 2, "茶餐厅", "activity:2"},
    };
    // The expected position is read from the map, not from a driven vehicle as in the other tests.
    const GeoLocation centre = BMKMapControl::Instance().getMapCenterPoint();
    for (const Case& c : cases) {
        const std::string text =
            sent("10030001", [&] { srch().aroundSrchWithSrcKind_orClassCode_orName(c.kind, c.code, c.name); });
        EXPECT_EQ(field(text, "what"), c.what) << text;
        EXPECT_EQ(field(text, "pos"), std::to_string(centre.longitude) + "," + std::to_string(centre.latitude));
        EXPECT_EQ(field(text, "pageinfo"), "1,32") << text;
        EXPECT_EQ(field(text, "range"), "radius:20000") << text;
    }
}

TEST_F(UISrchServerTest, BusRoadAndIntersectionRequestsCarryTheirKindsFields) {
    // The vehicle serves two purposes: it is the place given to the stop search, and the pos
    // expected in both crossing requests although their calls pass only a city.
    const GeoLocation vehicle = driveEast(kFixLon, kFixLat + 0.004, 4);
    const std::string at = std::to_string(vehicle.longitude) + "," + std::to_string(vehicle.latitude);
    struct Case {
        const char* what;
        const char* code;
        std::function<void()> call;
        std::vector<std::pair<std::string, std::string>> fields;  // "" for absent
    };
    const std::vector<Case> cases = {
        {"lines by name in a city", "10060001",
         [] { srch().searchBusByCityCode_page_srchType_srchName(kCity, 2, kSrchBusRoute, "1路"); },
         {{"mode", "search"}, {"admincode", "110100"}, {"linename", enc("1路")}, {"page", "2"}, {"limit", "32"}}},
        {"stops by name around a place", "10060002",
         [&] { srch().searchBusByGeom_page_srchType_srchName(vehicle, 1, kSrchBusStation, "西单"); },
         {{"mode", "get"}, {"admincode", ""}, {"lon", std::to_string(vehicle.longitude)},
          {"lat", std::to_string(vehicle.latitude)}, {"stopname", enc("西单")}, {"page", "1"}, {"limit", "32"}}},
        {"roads", "10030005", [] { srch().srchRoadName_city_startPage("长安街", kCity, 3); },
         {{"pageinfo", "3,32"}, {"citycode", "110100"}, {"name", enc("长安街")}}},
        {"crossings of one road", "10030004",
         [] {
             // A second road is passed here as well, but the expected name holds only the first,
             // so this kind must drop it.
             srch().srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(
                 kSrchIntersectionOneRoad, "长安街", "王府井大街", kCity, 1);
         },
         {{"pageinfo", "1,32"}, {"pos", at}, {"citycode", "110100"}, {"name", enc("长安街")}}},
        {"crossings of two roads", "10030004",
         [] {
             // Each name is encoded on its own and the two are joined by a plain comma, so the
             // comma itself stays unencoded.
             srch().srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(
                 kSrchIntersectionTwoRoads, "长安街", "王府井大街", kCity, 1);
         },
         {{"name", enc("长安街") + "," + enc("王府井大街")}, {"pos", at}}},
    };
    for (const Case& c : cases) {
        const std::string text = sent(c.code, c.call);
        // Only the listed fields are compared; others in the text are not checked. An expected
        // empty value also stands for a field that is absent, as with admincode in the search
        // around a place.
        for (const auto& [name, value] : c.fields) EXPECT_EQ(field(text, name), value) << c.what << ": " << text;
    }
}

TEST_F(UISrchServerTest, ANextPageOfCrossingsResendsBothRoadNames) {
    const GeoLocation vehicle = driveEast(kFixLon, kFixLat + 0.006, 4);
    const auto search = [] {
        srch().srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(kSrchIntersectionTwoRoads,
                                                                                  "长安街", "王府井大街", kCity, 1);
    };
    const std::string first = sent("10030004", search);
    // Its answer, as the intersection search keeps it.
    IntersectionSearchReqInfo answered;
    // These values repeat the search above. The next page is built from the kept request, so a
    // different city, position or name here would make the final comparison fail.
    answered.m_iIntersectionSrchType = kSrchIntersectionTwoRoads;
    answered.m_iCityCode = kCity;
    answered.m_stPageInfo = {1, 32};
    answered.m_stGeom = {vehicle.longitude, vehicle.latitude};
    answered.m_strRoadAName = "长安街";
    answered.m_strRoadBName = "王府井大街";
    // 40 crossings at 32 a page leave 8 for page 2, the page asked for below.
    const std::string reply =
        nlohmann::json{{"message", 0},
                       {"all_size", 40},
                       {"data", {{{"admin_code", 110101}, {"fname", "长安街"}, {"sname", "王府井大街"},
                                  {"lon", vehicle.longitude}, {"lat", vehicle.latitude}, {"distance", 10}}}}}
            .dump();
    // The page request below rests on this answer being kept, so the test stops here if it is not
    // taken as a new list.
    ASSERT_EQ(kSrchNewList, IntersectionSearchManger::Instance()->parseIntersectionResults_reqInfo(
                                reply.data(), reply.size(), answered));
    // Handed over to what the screens read, as the hub does with a search's outcome.
    pellox::foundation::performOnMainThread(IntersectionSearchManger::Instance()->handOver());
    // Lets the handover run on the main thread before the next page is requested from what it
    // leaves.
    settle();

    // Only the page and the kind are passed; the road names, city and position must come from the
    // kept search.
    const std::string next = sent("10030004", [] { srch().sreachPage_type(2, kSrchIntersectionTwoRoads); });
    std::string expected = first;
    // 13 is the length of pageinfo=1,32. The rest of the first text stays as it was, so the
    // comparison covers every other field and their order.
    expected.replace(expected.find("pageinfo=1,32"), 13, "pageinfo=2,32");
    EXPECT_EQ(next, expected);
    // Nothing kept of the one-road kind: its page request sends nothing.
    const size_t before = received("10030004").size();
    // Called directly because sent() expects exactly one new text, and here there must be none.
    srch().sreachPage_type(2, kSrchIntersectionOneRoad);
    // Without this wait, a request sent late would be missed by the count below.
    settle();
    EXPECT_EQ(received("10030004").size(), before);
}

}  // namespace
}  // namespace screenserver
