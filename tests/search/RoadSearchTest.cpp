// The road and intersection searches without a server: the request pieces, the replies,
// the sectors and the caches that answer a repeated search.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadReply.h"
#include "search/road/RoadSearchManger.h"

namespace {

using Json = nlohmann::json;

// The total and the number of rows are set apart, so a reply can claim 300 roads and carry 40.
// Rows differ just in their distance: 0, 10, 20 and so on.
std::string reply(int total, int children, int32_t lon = 0, int32_t lat = 0, std::string fname = "长安街") {
    Json data = Json::array();
    for (int i = 0; i < children; ++i)
        data.push_back({{"admin_code", 110101}, {"fname", fname}, {"sname", "王府井大街"}, {"lon", lon}, {"lat", lat},
                        {"distance", 10 * i}});
    return Json{{"message", 0}, {"all_size", total}, {"data", data}}.dump();
}

// Fills in both road names whatever the kind is; a one-road request has to leave the second one
// out by itself.
IntersectionSearchReqInfo crossing(int kind, int page = 1, SrchLocation at = {1000, 2000}) {
    IntersectionSearchReqInfo r;
    r.m_iIntersectionSrchType = kind;
    r.m_iCityCode = 110000;
    r.m_stPageInfo = {page, 10};
    r.m_stGeom = at;
    r.m_strRoadAName = "长安街";
    r.m_strRoadBName = "王府井大街";
    return r;
}

class RoadSearchTest : public ::testing::Test {
  protected:
    // The managers are singletons, so results are cleared both before a test and after it, to keep
    // one test's cache from answering another's search.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        RoadSearchManger::Instance()->reset();
        IntersectionSearchManger::Instance()->reset();
    }
    static IntersectionSearchManger& cross() { return *IntersectionSearchManger::Instance(); }
    static RoadSearchManger& roads() { return *RoadSearchManger::Instance(); }
    // What the parses left, handed over to the lists the screens read as the hub does after
    // a search.
    static void show() {
        pellox::foundation::performOnMainThread(roads().handOver());
        pellox::foundation::performOnMainThread(cross().handOver());
        // The handed-over work may still wait in the main queue; the lists can be read once it has
        // run.
        pellox::foundation::settleMainQueue();
    }
    // The hand-over follows a failed parse too, so the tests see what the screens would read after
    // a bad reply.
    static int parseRoads(const std::string& reply, const RoadSearchReqInfo& request) {
        const int code = roads().parseRoadResults_reqInfo(reply.data(), reply.size(), request);
        show();
        return code;
    }
    static int parseCrossings(const std::string& reply, const IntersectionSearchReqInfo& request) {
        const int code = cross().parseIntersectionResults_reqInfo(reply.data(), reply.size(), request);
        show();
        return code;
    }
    // Runs a queue item as the hub's worker does; its answer must come from the cache or
    // the checks (no server here).
    template <class Req, class Run>
    static int run(const Req& request, int kind, Run runner) {
        // The item gets its own copy of the request, so the caller's object stays as it was. The
        // main queue is settled before returning, so that work queued by the run does not reach
        // into the next check.
        SearchReqQueue item;
        item.type = kind;
        item.state = kSrchQueueRunning;
        item.sqObject = std::make_unique<Req>(request);
        const int code = runner(item);
        pellox::foundation::settleMainQueue();
        return code;
    }
};

TEST_F(RoadSearchTest, IntersectionRequestPieces) {
    struct Case {
        const char* what;
        int kind;
        SrchPageInfo page;
        SrchLocation at;
        int city;
        // The comparison stops at the key, whose value comes from the configuration and not from
        // the request.
        const char* text;  // up to the key part
    };
    // Page 0 drops the page piece and city 0 the city piece. Kind 15 sends one name although
    // crossing() sets two; kind 16 joins both with a plain comma. One zero coordinate is enough to
    // drop the position.
    const Case cases[] = {
        {"all pieces", 15, {2, 10}, {5, 6}, 110000,
         "10030004pageinfo=2,10&pos=5,6&citycode=110000&name=%E9%95%BF%E5%AE%89%E8%A1%97&querytype=1&key="},
        {"no paging, no city", 15, {0, 10}, {5, 6}, 0,
         "10030004&pos=5,6&name=%E9%95%BF%E5%AE%89%E8%A1%97&querytype=1&key="},
        {"a zero coordinate: no position", 16, {1, 5}, {0, 500}, 0,
         "10030004pageinfo=1,5&name=%E9%95%BF%E5%AE%89%E8%A1%97,%E7%8E%8B%E5%BA%9C%E4%BA%95%E5%A4%A7%E8%A1%97"
         "&querytype=1&key="},
    };
    char text[1024];
    for (const Case& c : cases) {
        IntersectionSearchReqInfo r = crossing(c.kind);
        r.m_stPageInfo = c.page;
        r.m_stGeom = c.at;
        r.m_iCityCode = c.city;
        ASSERT_TRUE(IntersectionSearchManger::makeIntersectionSrchUrl_maxUrlLength_reqInfo(text, sizeof text, r))
            << c.what;
        // Checks the start of the text alone; the version piece behind the key is looked for
        // separately.
        EXPECT_EQ(0, strncmp(text, c.text, strlen(c.text))) << c.what << ": " << text;
        EXPECT_NE(nullptr, strstr(text, "&vercode=98")) << c.what;
    }
    RoadSearchReqInfo road;
    road.m_strRoadReqName = "长安街";
    road.m_stPageInfo = {1, 32};
    road.m_iCityCode = 110000;
    ASSERT_TRUE(RoadSearchManger::makeRdSrchUrl_maxUrlLength_reqInfo(text, sizeof text, road));
    // The 74 bytes reach as far as the word key, so the count has to change along with the
    // expected text.
    EXPECT_EQ(0, strncmp(text, "10030005pageinfo=1,32&citycode=110000&name=%E9%95%BF%E5%AE%89%E8%A1%97&key=", 74))
        << text;
}

TEST_F(RoadSearchTest, RoadRepliesCapTotalsAndPagesKeepTheFirstTotal) {
    RoadSearchReqInfo road;
    road.m_strRoadReqName = "长安街";
    road.m_stPageInfo = {1, 32};
    const std::string first = reply(300, 40);
    // The reply claims 300 roads and carries 40: the total is cut to 128 and the rows to 32, the
    // size of the page.
    ASSERT_EQ(0, parseRoads(first, road));
    EXPECT_EQ(128, roads().srchGetRoadTotalCnt());
    EXPECT_EQ(32u, roads().srchGetRoadLists().size());
    EXPECT_EQ(110101, roads().srchGetRoadLists()[0].m_iCityCode);
    road.m_stPageInfo.startPage = 2;
    // Page 2 of the same name is accepted as a continuation of the kept list.
    EXPECT_EQ(1, roads().checkRoadSrchRequest(road));
    const std::string second = reply(50, 3);
    ASSERT_EQ(0, parseRoads(second, road));
    // The 50 claimed by the second reply is ignored, and its 3 rows are added to the 32 kept ones.
    EXPECT_EQ(128, roads().srchGetRoadTotalCnt());
    EXPECT_EQ(35u, roads().srchGetRoadLists().size());

    struct Case {
        const char* what;
        std::string reply;
        int code;
    };
    // Code 6 stands for a reply that cannot be used, code 2 for one that says nothing was found. A
    // missing data list gives 6 but an empty one 2, and a total of 0 gives 2 even when rows come
    // with it.
    const Case cases[] = {
        {"not JSON", "{", 6},
        {"no message", R"({"all_size":1,"data":[]})", 6},
        {"message -1", R"({"message":-1,"all_size":1,"data":[]})", 6},
        {"message 1", R"({"message":1})", 2},
        {"no all_size", R"({"message":0,"data":[]})", 6},
        {"no data", R"({"message":0,"all_size":3})", 6},
        {"empty data", R"({"message":0,"all_size":3,"data":[]})", 2},
        {"total 0", reply(0, 2), 2},
    };
    for (const Case& c : cases) {
        // Clears what the previous part left, so that an empty list afterwards is the doing of
        // this reply.
        reset();
        // The request was left on page 2 above, and these replies are to be read as first pages.
        road.m_stPageInfo.startPage = 1;
        EXPECT_EQ(c.code, parseRoads(c.reply, road)) << c.what;
        EXPECT_TRUE(roads().srchGetRoadLists().empty()) << c.what;
    }
}

TEST_F(RoadSearchTest, IntersectionsGetSectorsTitlesAndWholeCharacterNames) {
    const SrchLocation at{100000, 100000};
    // Larger longitude is east and larger latitude is north. Sectors run clockwise from 0 for
    // north, so a place lower in both, such as 99900, 99900, lies south-west in sector 5.
    const std::pair<SrchLocation, int> sectors[] = {
        {{100100, 100000}, 2}, {{100000, 100100}, 0}, {{99900, 99900}, 5}, {{100000, 99900}, 4},
        {{99900, 100000}, 6},  {{100100, 100100}, 1}, {{99900, 100100}, 7}, {{100100, 99900}, 3},
    };
    for (auto [place, sector] : sectors) EXPECT_EQ(sector, Road_Direction(at, place)) << place.iLongitude;

    std::string longName;
    while (longName.size() < 80) longName += "长";  // 3-byte characters: 63 is a whole 21
    // The loop stops at 81 bytes, 27 characters; with the x the name is 82 bytes, well above the
    // 63 that are kept.
    const std::string r = reply(2, 2, 100100, 100000, longName + "x");
    const IntersectionSearchReqInfo req = crossing(kSrchIntersectionOneRoad, 1, at);
    ASSERT_EQ(0, parseCrossings(r, req));
    const auto& list = cross().getOneRdIntecResultList();
    ASSERT_EQ(2u, list.size());
    // The junction is 100 units east of the searcher at the same latitude.
    EXPECT_EQ(2, list[0].m_iDirection);
    EXPECT_EQ(63u, list[0].m_strMainRdName.size());
    // The title is built from the shortened name, with the second road in front.
    EXPECT_EQ("王府井大街与" + list[0].m_strMainRdName + "的交叉路口", IntersectionSearchManger::bubbleTitle(list[0]));
    EXPECT_TRUE(cross().getTwoRdIntecResultList().empty());  // kinds keep their own lists

    // A name of 64 bytes whose 63rd byte is inside a character ends on the whole one before it.
    const std::string odd = reply(1, 1, 1, 1, "a" + longName);
    // Drops the two rows from above, so that entry 0 comes from the new reply.
    reset();
    ASSERT_EQ(0, parseCrossings(odd, req));
    // One byte for the a and 20 characters of 3 bytes make 61. A 21st character would end at byte
    // 64, so it is left out whole.
    EXPECT_EQ(61u, cross().getOneRdIntecResultList()[0].m_strMainRdName.size());
}

TEST_F(RoadSearchTest, RepeatsAreAnsweredFromTheCacheAndFilteredNamesCanBeEmpty) {
    const std::string r = reply(20, 10, 100100, 100000);
    // Parsing a reply directly fills the cache as a real answer would, without a server.
    ASSERT_EQ(0, parseCrossings(r, crossing(kSrchIntersectionOneRoad)));
    // The same search from elsewhere is answered from the cache, without a request.
    const auto runCross = [](SearchReqQueue& item) { return cross().searchIntersectionReqInfo(item); };
    // The position 7, 7 differs from the one in the kept request, so position plays no part in
    // recognising a repeat.
    EXPECT_EQ(1, run(crossing(kSrchIntersectionOneRoad, 1, {7, 7}), 15, runCross));
    // The same road names under the other kind are not a repeat: what is kept for one road does
    // not answer a search for two.
    EXPECT_EQ(2, cross().checkIntersectionSrchRequest(crossing(kSrchIntersectionTwoRoads)));
    // The next page of the kept search is accepted as its continuation.
    EXPECT_EQ(1, cross().checkIntersectionSrchRequest(crossing(kSrchIntersectionOneRoad, 2)));
    const std::string more = reply(99, 10, 100100, 100000);
    ASSERT_EQ(0, parseCrossings(more, crossing(kSrchIntersectionOneRoad, 2)));
    EXPECT_EQ(20, cross().getOneRdIntecTotalCnts());  // page 2 keeps the first total
    EXPECT_EQ(20u, cross().getOneRdIntecResultList().size());
    ASSERT_NE(nullptr, cross().getLastReqInfo(kSrchIntersectionOneRoad));
    // The kept request moves on with the pages, so it now names page 2 and not the first search.
    EXPECT_EQ(2, cross().getLastReqInfo(kSrchIntersectionOneRoad)->m_stPageInfo.startPage);
    EXPECT_EQ(nullptr, cross().getLastReqInfo(kSrchIntersectionTwoRoads));
    // The state is 1 at the first row, 2 at the last and 0 in between; with 20 rows the last index
    // is 19.
    EXPECT_EQ(1, cross().getPaoPaoState_dataIndex(kSrchIntersectionOneRoad, 0));
    EXPECT_EQ(0, cross().getPaoPaoState_dataIndex(kSrchIntersectionOneRoad, 5));
    EXPECT_EQ(2, cross().getPaoPaoState_dataIndex(kSrchIntersectionOneRoad, 19));

    IntersectionSearchReqInfo blank = crossing(kSrchIntersectionTwoRoads);
    // Spaces and commas are filtered out of a name, and nothing is left of this one. The first
    // road is still valid, so one empty name is enough to refuse the search.
    blank.m_strRoadBName = " ,, ";
    EXPECT_EQ(5, run(blank, 16, runCross));
    RoadSearchReqInfo road;
    road.m_strRoadReqName = "  , ";
    EXPECT_EQ(5, run(road, 14, [](SearchReqQueue& item) { return roads().searchRoadReqInfo(item); }));
}

TEST_F(RoadSearchTest, TheHubGivesACopyOfTheLastAnsweredCrossingRequestByKind) {
    const std::string r = reply(3, 3, 100100, 100000);
    // Page 2 is parsed without a page 1 before it, so the number checked below can come just from
    // this request.
    ASSERT_EQ(0, parseCrossings(r, crossing(kSrchIntersectionTwoRoads, 2)));
    auto last = requestAs<IntersectionSearchReqInfo>(SrchServerIF::getLastSearchReq(kSrchIntersectionTwoRoads));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(kSrchIntersectionTwoRoads, last->m_iIntersectionSrchType);
    EXPECT_EQ(2, last->m_stPageInfo.startPage);
    EXPECT_EQ("王府井大街", last->m_strRoadBName);
    last->m_stPageInfo.startPage = 9;  // the caller's own copy
    // Asks the hub again: the change to 9 must not have reached the kept request.
    EXPECT_EQ(2, requestAs<IntersectionSearchReqInfo>(SrchServerIF::getLastSearchReq(kSrchIntersectionTwoRoads))
                     ->m_stPageInfo.startPage);
    // Not a place request, and nothing for the kind that had no answer.
    EXPECT_EQ(nullptr, requestAs<SearchReq>(SrchServerIF::getLastSearchReq(kSrchIntersectionTwoRoads)));
    EXPECT_EQ(nullptr, SrchServerIF::getLastSearchReq(kSrchIntersectionOneRoad));
}

}  // namespace
