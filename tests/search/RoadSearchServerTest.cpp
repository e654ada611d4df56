// The road and intersection searches against the reference server, which answers from the
// sample city's roads and junctions ($PELLOX_ROADSEARCH): totals, pages, sectors, titles
// and the intersection bubbles.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "SearchServerCase.h"
#include "engine/config/Config.h"
#include "engine/net/URLEnCode.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/hub/SrchServerIF.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

namespace searchtest {
namespace {

using Json = nlohmann::json;

// Request texts start with one of these numbers, as the expected texts below show. They pick out
// the recorded requests of one service and aim faults at it.
constexpr const char* kRoads = "10030005";
constexpr const char* kCrossings = "10030004";

// Expected answers are worked out from this data instead of being written down, so they follow the
// sample city. A const JSON value that is not an object throws on a key lookup, hence the
// is_object() checks in the tests.
const Json& roadData() {
    return sampleData("PELLOX_ROADSEARCH");
}

// Compares whole names: 长安 would not match 长安街.
bool holds(const Json& junction, const std::string& road) {
    for (const Json& r : junction["roads"])
        if (r == road) return true;
    return false;
}

// A junction of two roads that meet nowhere else.
const Json& loneJunction() {
    // A null value that outlives the call, because the function returns a reference. Callers check
    // is_null() before they use the junction.
    static const Json none;
    for (const Json& j : roadData()["junctions"]) {
        // The pair tried is the first two roads of a junction, even if more roads meet there.
        const std::string a = j["roads"][0], b = j["roads"][1];
        int meetings = 0;
        // The junction itself is counted too, so a pair that meets just here gives 1 and a pair
        // with a second crossing gives 2 or more.
        for (const Json& k : roadData()["junctions"]) meetings += holds(k, a) && holds(k, b);
        if (meetings == 1) return j;
    }
    return none;
}

// An empty b goes with the one-road kind. The city stays 110100, which the expected request text
// further down repeats.
std::unique_ptr<IntersectionSearchReqInfo> crossingRequest(int kind, const std::string& a, const std::string& b,
                                                           SrchLocation at, int page = 1, int size = 10) {
    auto r = std::make_unique<IntersectionSearchReqInfo>();
    r->m_iIntersectionSrchType = kind;
    r->m_iCityCode = 110100;
    r->m_stPageInfo = {page, size};
    r->m_stGeom = at;
    r->m_strRoadAName = a;
    r->m_strRoadBName = b;
    return r;
}

// The manager is a singleton that keeps its results between searches, so tests that need a fresh
// answer call reset() on it first.
IntersectionSearchManger& cross() { return *IntersectionSearchManger::Instance(); }

class RoadSearchServerTest : public ServerCase {
  protected:
    // The overlay manager outlives the test, so bubbles and popup are removed here: a failed
    // ASSERT leaves a test before its own clean-up at the end.
    void TearDown() override {
        BMKOverlayMng::Instance().removeAllAnnotations();
        BMKOverlayMng::Instance().deleteOverlayPopup();
        ServerCase::TearDown();
    }
    Heard searchCrossing(std::unique_ptr<IntersectionSearchReqInfo> r) {
        // Read before the move. Within one call the order of the arguments is not fixed, so r
        // could already be empty when its kind is read.
        const int kind = r->m_iIntersectionSrchType;
        return search(kind, std::move(r));
    }
    std::string key() const { return UPF_Config_GetServiceKey(); }
};

TEST_F(RoadSearchServerTest, RoadsComeInTheGeneratorsOrderAndLaterPagesKeepTheFirstTotal) {
    ASSERT_TRUE(roadData().is_object()) << "no road data in $PELLOX_ROADSEARCH";
    // Kept in the order of the data, which is the order the answers must have. The character may
    // stand anywhere in the name, not just at its end.
    std::vector<Json> expected;
    for (const Json& r : roadData()["roads"])
        if (r["name"].get<std::string>().find("路") != std::string::npos) expected.push_back(r);
    // With 10 matches or fewer, page 2 would have nothing to add.
    ASSERT_GT(expected.size(), 10u);
    for (int page = 1; page <= 2; ++page) {
        auto r = std::make_unique<RoadSearchReqInfo>();
        r->m_iCityCode = 110100;
        r->m_stPageInfo = {page, 10};
        r->m_strRoadReqName = "路";
        // A first page is reported with 0 and a later page with 7; both count as successes.
        EXPECT_EQ((Heard{kSrchRoad, page == 1 ? 0 : 7, true}), search(kSrchRoad, std::move(r)));
    }
    // The text of page 2, the last one sent. 路 is E8 B7 AF in UTF-8, and the page piece follows
    // the message number without an ampersand.
    EXPECT_EQ("10030005pageinfo=2,10&citycode=110100&name=%E8%B7%AF&key=" + key() + "&vercode=98",
              requests(kRoads).back());
    // The total is capped at 128: 300 matching roads would still report 128, while 57 would report
    // 57.
    EXPECT_EQ(static_cast<int32_t>(std::min<size_t>(expected.size(), 128)), SrchServerIF::getRoadSearchResultTotalCount());
    const auto& roads = SrchServerIF::getRoadSearchResultList();
    // Page 2 is appended to page 1, so 10 + 10 rows are kept and row i must match expected row i
    // across the page border.
    ASSERT_EQ(20u, roads.size());
    for (size_t i = 0; i < roads.size(); ++i) {
        EXPECT_EQ(expected[i]["name"].get<std::string>(), roads[i].m_strRdName) << i;
        EXPECT_EQ(expected[i]["admin_code"].get<int32_t>(), roads[i].m_iCityCode) << i;
    }

    // Nothing found, and faults of the service.
    struct Case {
        const char* what;
        // Null means that no fault is set and a name without a match is sent instead.
        Json fault;
        Heard heard;
    };
    // An answer without roads reports 2, a reply that is cut, garbled or lacks its total reports
    // 6, and an error status has a state of its own.
    const Case cases[] = {
        {"nothing of that name", nullptr, {kSrchRoad, 2, false}},
        {"cut short", {{"fault", "truncate"}, {"at", 30}}, {kSrchRoad, 6, false}},
        {"not JSON", {{"fault", "garbage"}}, {kSrchRoad, 6, false}},
        {"no all_size", {{"fault", "omit"}, {"key", "all_size"}}, {kSrchRoad, 6, false}},
        {"an error status", {{"fault", "status"}, {"status", 500}}, {kSrchRoad, kSrchStateServerFailed, false}},
    };
    for (const Case& c : cases) {
        if (!c.fault.is_null()) {
            // The fault has to be in place before the search is sent; without it the search for 街
            // would be an ordinary one.
            ASSERT_TRUE(fault(kRoads, c.fault)) << c.what;
        }
        auto r = std::make_unique<RoadSearchReqInfo>();
        r->m_stPageInfo = {1, 10};
        r->m_strRoadReqName = c.fault.is_null() ? "无此路名" : "街";
        EXPECT_EQ(c.heard, search(kSrchRoad, std::move(r))) << c.what;
        // The 20 rows of the pages above must be gone as well, so a failed search does not leave
        // older roads on show.
        EXPECT_TRUE(SrchServerIF::getRoadSearchResultList().empty()) << c.what;
    }
}

TEST_F(RoadSearchServerTest, TheInitialsOfARoadsNameFindItAsItsCharactersDo) {
    ASSERT_TRUE(roadData().is_object()) << "no road data in $PELLOX_ROADSEARCH";
    struct Case {
        const char* initials;
        std::set<std::string> names;  // the roads whose initials hold them
    };
    // Several names share the same initials: 花园路 and 怀远里 both give h, y, l. The upper-case row
    // expects the same roads as the lower-case one.
    const Case cases[] = {
        {"dldj", {"东篱大街"}},
        {"hyl", {"花园路", "怀远里", "花园里", "宏业里"}},
        {"HYL", {"花园路", "怀远里", "花园里", "宏业里"}},
    };
    for (const Case& c : cases) {
        std::vector<Json> expected;
        // The set just tells which names belong; the order comes from the data. A name that occurs
        // more than once there is expected as often.
        for (const Json& r : roadData()["roads"])
            if (c.names.count(r["name"].get<std::string>())) expected.push_back(r);
        ASSERT_FALSE(expected.empty()) << c.initials;
        auto r = std::make_unique<RoadSearchReqInfo>();
        r->m_iCityCode = 110100;
        // One page has to hold all the matches, or the size check below would fail.
        r->m_stPageInfo = {1, 32};
        r->m_strRoadReqName = c.initials;
        EXPECT_EQ((Heard{kSrchRoad, 0, true}), search(kSrchRoad, std::move(r))) << c.initials;
        const auto& roads = SrchServerIF::getRoadSearchResultList();
        ASSERT_EQ(expected.size(), roads.size()) << c.initials;
        for (size_t i = 0; i < roads.size(); ++i) {
            EXPECT_EQ(expected[i]["name"].get<std::string>(), roads[i].m_strRdName) << c.initials << " " << i;
            EXPECT_EQ(expected[i]["admin_code"].get<int32_t>(), roads[i].m_iCityCode) << c.initials << " " << i;
        }
    }
}

// The parts build on each other: the south-west case comes last, and the list it leaves is what
// the repeated search and the bubble then read.
TEST_F(RoadSearchServerTest, AJunctionOfTwoRoadsLiesInTheSectorOfItsPlaceAndOpensItsBubble) {
    const Json& junction = loneJunction();
    ASSERT_FALSE(junction.is_null());
    const std::string a = junction["roads"][0], b = junction["roads"][1];
    const int32_t lon = junction["lon"], lat = junction["lat"];
    struct Case {
        const char* what;
        SrchLocation from;
        // The direction from the searcher to the junction in eighths of a circle, clockwise from 0
        // for north. Starting 100 units west of the junction puts it to the east, sector 2.
        int sector;
    };
    const Case cases[] = {
        {"east", {lon - 100, lat}, 2},
        {"north", {lon, lat - 100}, 0},
        {"south-west", {lon + 100, lat + 100}, 5},
    };
    for (const Case& c : cases) {
        // Without this the second case would be answered from the first one's kept result, with
        // its old sector 2 and no new request.
        cross().reset();
        EXPECT_EQ((Heard{kSrchIntersectionTwoRoads, 0, true}),
                  searchCrossing(crossingRequest(kSrchIntersectionTwoRoads, a, b, c.from)))
            << c.what;
        // Each name is encoded by itself, so the comma between the two stays a plain separator.
        EXPECT_EQ("10030004pageinfo=1,10&pos=" + std::to_string(c.from.iLongitude) + "," +
                      std::to_string(c.from.iLatitude) + "&citycode=110100&name=" + URLEnCode::url_encode_NSString(a) +
                      "," + URLEnCode::url_encode_NSString(b) + "&querytype=1&key=" + key() + "&vercode=98",
                  requests(kCrossings).back())
            << c.what;
        const auto* list = SrchServerIF::getIntersectionSrchResultList(kSrchIntersectionTwoRoads);
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(1u, list->size()) << c.what;
        const IntersecionSearchResult& found = list->front();
        EXPECT_EQ(c.sector, found.m_iDirection) << c.what;
        EXPECT_EQ(lon, found.m_stGeom.iLongitude);
        EXPECT_EQ(lat, found.m_stGeom.iLatitude);
        EXPECT_EQ(a, found.m_strMainRdName);
        EXPECT_EQ(b, found.m_strSecondRdName);
        EXPECT_EQ(junction["admin_code"].get<int32_t>(), found.m_iCityCode);
        EXPECT_EQ(1, SrchServerIF::getIntersectionSrchResultTotalCount(kSrchIntersectionTwoRoads));
    }
    // The same search from elsewhere is answered from what is kept: nothing is sent and the
    // sector stays that of the first position.
    const size_t sent = requests(kCrossings).size();
    EXPECT_EQ((Heard{kSrchIntersectionTwoRoads, 0, true}),
              searchCrossing(crossingRequest(kSrchIntersectionTwoRoads, a, b, {lon - 100, lat})));
    EXPECT_EQ(sent, requests(kCrossings).size());
    // A fresh search from this place would give 2, as the east case did; 5 is what the south-west
    // case left behind.
    EXPECT_EQ(5, SrchServerIF::getIntersectionSrchResultList(kSrchIntersectionTwoRoads)->front().m_iDirection);

    // Its bubble, under overlay kind 14, with the multi-line popup.
    const std::string title = b + "与" + a + "的交叉路口";
    EXPECT_EQ(3, SrchServerIF::Srch_openPaoPao_index_admin(kSrchIntersectionTwoRoads, 0, false));
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    const OverlayList* bubbles = overlays.getBubbleOverlayData(14);
    ASSERT_NE(nullptr, bubbles);
    ASSERT_EQ(1u, bubbles->size());
    const auto* bubble = dynamic_cast<const BMKSrcOverlay*>(bubbles->front().get());
    // The cast gives null if the bubble is of another class, so this also checks its type.
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ(title, bubble->strTitle());
    EXPECT_EQ(0xC0100014u, bubble->ulClassCode());
    EXPECT_EQ(kSrchIntersectionTwoRoads, bubble->iType());
    // The bubble takes over the kept sector, not one worked out anew for the last position.
    EXPECT_EQ(5, bubble->distPlayDir());
    ASSERT_NE(nullptr, overlays.popupOverlay().baseOverlay());
    EXPECT_EQ(title, overlays.popupOverlay().baseOverlay()->strTitle());
    EXPECT_EQ(2, SrchServerIF::getPaoPaoState_index(kSrchIntersectionTwoRoads, 1));
    SrchServerIF::clearSrchPoiDraw(kSrchIntersectionTwoRoads);
    // After clearing, the manager gives null for this kind rather than an empty list.
    EXPECT_EQ(nullptr, overlays.getBubbleOverlayData(14));
}

// The second road of a crossing is found as the road search finds a road: by its name or
// by the initials of its pinyin, in either case; the answer names the road itself.
TEST_F(RoadSearchServerTest, TheSecondRoadOfACrossingIsFoundByItsInitialsAsByItsName) {
    ASSERT_TRUE(roadData().is_object()) << "no road data in $PELLOX_ROADSEARCH";
    const std::string a = "长乐路";
    struct Case {
        const char* typed;
        const char* road;
    };
    const Case cases[] = {{"正义街", "正义街"}, {"zyj", "正义街"}, {"ZYJ", "正义街"}, {"ybdj", "迎宾大街"}};
    for (const Case& c : cases) {
        size_t expected = 0;
        // Each junction that holds both roads adds 1. The count uses the full road name, not what
        // was typed.
        for (const Json& j : roadData()["junctions"]) expected += holds(j, a) && holds(j, c.road);
        ASSERT_GT(expected, 0u) << c.road;
        // Makes each spelling find the road for itself instead of meeting the results of the
        // spelling before it.
        cross().reset();
        // A zero position is left out of the request, so this search depends on the names alone.
        EXPECT_EQ((Heard{kSrchIntersectionTwoRoads, 0, true}),
                  searchCrossing(crossingRequest(kSrchIntersectionTwoRoads, a, c.typed, {0, 0})))
            << c.typed;
        const auto* list = SrchServerIF::getIntersectionSrchResultList(kSrchIntersectionTwoRoads);
        ASSERT_NE(nullptr, list) << c.typed;
        ASSERT_EQ(expected, list->size()) << c.typed;
        for (const IntersecionSearchResult& found : *list) {
            EXPECT_EQ(a, found.m_strMainRdName) << c.typed;
            // For zyj the result must still say 正义街, not the typed letters.
            EXPECT_EQ(c.road, found.m_strSecondRdName) << c.typed;
        }
    }
}

TEST_F(RoadSearchServerTest, JunctionsAlongOneRoadArePagedNearestFirstUnderTheFirstTotal) {
    const Json& junction = loneJunction();
    ASSERT_FALSE(junction.is_null());
    const std::string a = junction["roads"][0];
    size_t expected = 0;
    // A junction gives one row for each other road that meets a there: with three roads it adds 2,
    // with two it adds 1.
    for (const Json& j : roadData()["junctions"]) expected += holds(j, a) ? j["roads"].size() - 1 : 0;
    // At two rows a page, a third row is needed for page 2 to have something.
    ASSERT_GT(expected, 2u);
    // Five units east of the junction: close enough for it to be the nearest, and it then lies to
    // the west, sector 6.
    const SrchLocation at{junction["lon"].get<int32_t>() + 5, junction["lat"].get<int32_t>()};
    EXPECT_EQ((Heard{kSrchIntersectionOneRoad, 0, true}),
              searchCrossing(crossingRequest(kSrchIntersectionOneRoad, a, "", at, 1, 2)));
    EXPECT_EQ((Heard{kSrchIntersectionOneRoad, 7, true}),
              searchCrossing(crossingRequest(kSrchIntersectionOneRoad, a, "", at, 2, 2)));
    EXPECT_EQ(static_cast<int32_t>(expected), cross().getOneRdIntecTotalCnts());
    const auto& list = cross().getOneRdIntecResultList();
    // Two pages of two give at most 4 rows; with 3 expected in all, the second page holds just
    // one.
    ASSERT_EQ(std::min<size_t>(expected, 4), list.size());
    EXPECT_EQ(junction["lon"].get<int32_t>(), list[0].m_stGeom.iLongitude);  // the nearest first
    EXPECT_EQ(6, list[0].m_iDirection);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(a, list[i].m_strMainRdName) << i;
        if (i > 0) {
            // Also compares rows 1 and 2, so the order must hold across the page border.
            EXPECT_LE(list[i - 1].m_iDistance, list[i].m_iDistance) << i;
        }
    }
    for (const std::string& text : requests(kCrossings)) {
        // A comma followed by a percent sign would start a second encoded name. The commas in the
        // page and position pieces are followed by digits and do not match.
        EXPECT_EQ(std::string::npos, text.find(",%")) << "one road only: " << text;
        EXPECT_NE(std::string::npos, text.find("&querytype=1&key=")) << text;
    }
    // The one-road search must not spill into the list of the two-road kind.
    EXPECT_TRUE(cross().getTwoRdIntecResultList().empty());
}

}  // namespace
}  // namespace searchtest
