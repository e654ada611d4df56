// What every search manager keeps for the screens changes only with its hand-over: while
// the next search waits on the server (held) and parses its answer, the screens' readers
// give the kept results; when a delegate is told of the outcome, they give the new ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SearchServerCase.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"
#include "wait/WaitFor.h"

namespace searchtest {
namespace {

using Json = nlohmann::json;
using Names = std::vector<std::string>;

constexpr int32_t kCity = 110100;

// The keyword is empty, so the category and the radius alone choose the places. Two calls that
// differ only in the page ask for successive pages of one search, which the appending case relies
// on.
SearchReq aroundCategory(int32_t page) {
    SearchReq r = request("", page);
    r.mintype = 0x1000;
    r.radois = 20000;
    return r;
}

std::unique_ptr<RoadSearchReqInfo> road(const std::string& name, int page) {
    auto r = std::make_unique<RoadSearchReqInfo>();
    r->m_iCityCode = kCity;
    r->m_stPageInfo = {page, 10};
    r->m_strRoadReqName = name;
    return r;
}

// The second road is read only for the two-road kind. The one-road caller passes an array with a
// single name, and indexing a const Json array past its end is undefined, so the test on the kind
// must stay in front of that read.
std::unique_ptr<IntersectionSearchReqInfo> crossing(int kind, const Json& roads, int page) {
    auto r = std::make_unique<IntersectionSearchReqInfo>();
    r->m_iIntersectionSrchType = kind;
    r->m_iCityCode = kCity;
    // Two rows to a page keep the data needed small: pages 1 and 2 are both full once the road has
    // 4 crossings, which is what roadCrossing(4) is asked for.
    r->m_stPageInfo = {page, 2};
    r->m_stGeom = {kCentreLon, kCentreLat};
    r->m_strRoadAName = roads[0].get<std::string>();
    if (kind == kSrchIntersectionTwoRoads) r->m_strRoadBName = roads[1].get<std::string>();
    return r;
}

// The rows of a list as the screens' reader gives them, one text each.
template <typename Row>
Names rowsOf(const std::vector<Row>* list, const std::function<std::string(const Row&)>& text) {
    // A null list and an empty one both give no names, so callers need no null check of their own.
    // The rows are copied out as text, so a result stays comparable after the manager has changed
    // or replaced its list.
    Names names;
    if (list)
        for (const Row& r : *list) names.push_back(text(r));
    return names;
}

// The reader returns a variant of list pointers and the kind decides which one it holds. If it
// holds another row type the result is null, which rowsOf shows as no rows and the test then
// reports as an empty list. The pointer is copied out of the local variant, so it outlives it.
template <typename Row>
const std::vector<Row>* busList(SrchType kind) {
    const BusSearchResultList list = SrchServerIF::getBusSearchResult(kind);
    const auto* rows = std::get_if<const std::vector<Row>*>(&list);
    return rows ? *rows : nullptr;
}

Names placeRows(SrchType kind) {
    return rowsOf<SearchRslt>(SrchServerIF::getPOISearchResult(kind),
                              [](const SearchRslt& r) { return r.poiName + "|" + r.addrName; });
}

// The longitude is part of the text so that two junctions of the same pair of roads still count as
// different rows.
Names crossings(SrchType kind) {
    return rowsOf<IntersecionSearchResult>(SrchServerIF::getIntersectionSrchResultList(kind),
                                           [](const IntersecionSearchResult& r) {
                                               return r.m_strMainRdName + "|" + r.m_strSecondRdName + "|" +
                                                      std::to_string(r.m_stGeom.iLongitude);
                                           });
}

// A road that crosses at least `crossings` others, and two junctions of other roads.
std::string roadCrossing(size_t crossings) {
    for (const Json& j : sampleData("PELLOX_ROADSEARCH")["junctions"]) {
        const std::string a = j["roads"][0];
        // Each junction that contains the road adds its other roads. A road found in one junction
        // of two roads and in one of three gets 1 + 2 = 3. Only the first road of a junction is
        // tried as a candidate, and an empty string means that none reaches the wanted number.
        size_t n = 0;
        for (const Json& k : sampleData("PELLOX_ROADSEARCH")["junctions"])
            for (const Json& r : k["roads"]) n += r == a ? k["roads"].size() - 1 : 0;
        if (n >= crossings) return a;
    }
    return "";
}

struct Row {
    const char* what;
    SrchType kind;
    const char* service;  // of the held request
    // Factories rather than ready requests, because a search takes its request over by unique_ptr
    // and each call must supply a new one.
    std::function<std::unique_ptr<SrchRequestBase>()> first, next;
    std::function<Names()> shown;
    bool appends;  // the next is a further page; else another search
};

class HandOverTest : public ServerCase {};

// Each row runs a first search to its end, holds the server, starts the next search, and samples
// the readers until its outcome is queued. Only then does it let the main thread take the outcome
// and compare what the delegate saw with what the readers give afterwards.
TEST_F(HandOverTest, EveryManagersResultsChangeOnlyWithItsHandOverAndBeforeTheDelegatesHear) {
    const Json& buses = sampleData("PELLOX_BUSSEARCH");
    const Json& roads = sampleData("PELLOX_ROADSEARCH");
    ASSERT_TRUE(buses.is_object() && roads.is_object());
    const std::string longRoad = roadCrossing(4);
    ASSERT_FALSE(longRoad.empty());
    const Json& junctions = roads["junctions"];
    ASSERT_GT(junctions.size(), 1u);
    const Json pairA = junctions[0]["roads"];
    // Starting from the first pair makes a failed search for another one visible: if no junction
    // differs in both places, pairB still equals pairA and the assertion below stops the test. The
    // loop does not break, so the last junction that fits is taken.
    Json pairB = pairA;
    for (const Json& j : junctions)
        if (j["roads"][0] != pairA[0] && j["roads"][1] != pairA[1]) pairB = j["roads"];
    ASSERT_NE(pairA, pairB);
    const auto pick = [&](const Json& p) {
        SearchReq r = request(p["name"].get<std::string>(), 0);
        // A picked place is asked for by its own name and position, not as a page of a list, so
        // the page fields are zero.
        r.pageInfo = {0, 0};
        r.location = {p["lon"].get<int32_t>(), p["lat"].get<int32_t>()};
        r.radois = 20000;
        return std::make_unique<SearchReq>(r);
    };
    // The detail search takes the line's id as its keyword, written as decimal text.
    const std::string lineA = std::to_string(buses["lines"][0]["id"].get<uint64_t>());
    const std::string lineB = std::to_string(buses["lines"][1]["id"].get<uint64_t>());

    const Row rows[] = {
        {"name, next page", kSrchName, kName, [] { return std::make_unique<SearchReq>(request("乐客快餐")); },
         [] { return std::make_unique<SearchReq>(request("乐客快餐", 2)); },
         [] { return placeRows(kSrchName); }, true},
        {"around, next page", kSrchAroundMinType, kAround,
         [] { return std::make_unique<SearchReq>(aroundCategory(1)); },
         [] { return std::make_unique<SearchReq>(aroundCategory(2)); },
         [] { return placeRows(kSrchAroundMinType); }, true},
        {"pick-up, another place", kSrchPickUp, kPoint, [&] { return pick(places()["places"][0]); },
         [&] { return pick(places()["places"][1]); }, [] { return placeRows(kSrchPickUp); }, false},
        {"bus stops, next page", kSrchBusStation, "10060002",
         [] { return busRequest(kSrchBusStation, "路口", 1, 4); },
         [] { return busRequest(kSrchBusStation, "路口", 2, 4); },
         [] {
             // The stops are searched under one kind and read under another, here and for the
             // lines and the line detail below. Reading with the kind of the request would not
             // test the list that the screens use.
             return rowsOf<BusStationInfo>(busList<BusStationInfo>(kSrchBusStationsFound),
                                           [](const BusStationInfo& s) { return s.m_strGuid; });
         },
         true},
        {"bus lines, next page", kSrchBusRoute, "10060001",
         [] { return busRequest(kSrchBusRoute, "路", 1, 3); },
         [] { return busRequest(kSrchBusRoute, "路", 2, 3); },
         [] {
             return rowsOf<BusRouteBaseInfo>(busList<BusRouteBaseInfo>(kSrchBusRoutesFound),
                                             [](const BusRouteBaseInfo& l) { return l.m_strGuid; });
         },
         true},
        {"bus line detail, another line", kSrchBusDetail, "10060001",
         [&] { return busRequest(kSrchBusDetail, lineA, 1, 10); },
         [&] { return busRequest(kSrchBusDetail, lineB, 1, 10); },
         [] {
             return rowsOf<BusRouteDetailInfo>(
                 busList<BusRouteDetailInfo>(kSrchBusRouteDetail), [](const BusRouteDetailInfo& d) {
                     return d.m_strGuid + "|" + std::to_string(d.m_arrBusStations.size());
                 });
         },
         false},
        {"roads, next page", kSrchRoad, "10030005", [] { return road("路", 1); },
         [] { return road("路", 2); },
         [] {
             return rowsOf<RoadSearchResult>(&SrchServerIF::getRoadSearchResultList(),
                                             [](const RoadSearchResult& r) { return r.m_strRdName; });
         },
         true},
        {"crossings of one road, next page", kSrchIntersectionOneRoad, "10030004",
         [&] { return crossing(kSrchIntersectionOneRoad, Json::array({longRoad}), 1); },
         [&] { return crossing(kSrchIntersectionOneRoad, Json::array({longRoad}), 2); },
         [] { return crossings(kSrchIntersectionOneRoad); }, true},
        {"crossing of two roads, another pair", kSrchIntersectionTwoRoads, "10030004",
         [&] { return crossing(kSrchIntersectionTwoRoads, pairA, 1); },
         [&] { return crossing(kSrchIntersectionTwoRoads, pairB, 1); },
         [] { return crossings(kSrchIntersectionTwoRoads); }, false},
    };

    const Row* current = nullptr;
    std::vector<Names> told;  // what the readers gave as a delegate was told
    // Reads through the current row at the very moment the delegate is called, so the row must be
    // set before its first search starts. A hand-over that came after the call would leave the old
    // rows in this record.
    recorder_.onHeard = [&] { told.push_back(current->shown()); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        current = &row;
        const Heard first = search(row.kind, row.first());
        ASSERT_TRUE(first.success) << first.state;
        const Names kept = row.shown();
        ASSERT_FALSE(kept.empty());
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(kept, told.back());

        // Counted before the next search starts, so that waiting for one message more proves that
        // this very request has reached the server and is being held there.
        const size_t sent = requests(row.service).size();
        ASSERT_TRUE(server_.hold(true));
        // Started directly on the hub, without waiting for an outcome, because the test must look
        // at the readers while the request is still open.
        SearchInside::Instance()->searchIF_search_type(row.next(), row.kind);
        ASSERT_TRUE(server_.waitFor("rrp", "messages", static_cast<int>(sent + 1), 10000, row.service));
        // The worker waits on the server with its own copy: the readers give what is kept,
        // also while it parses the answer, up to the moment its outcome is queued for the
        // main thread.
        EXPECT_EQ(kept, row.shown());
        // Taken before the server is released. A count above this one is the sign that the worker
        // has parsed the answer and queued its outcome, while the main thread has not yet run it.
        const int queued = pellox::foundation::pendingMainQueue();
        ASSERT_TRUE(server_.hold(false));
        bool steady = true;
        EXPECT_TRUE(pellox::test::waitFor([&] {
            // One differing sample keeps the flag false for good, so a brief change is not hidden
            // by later equal ones. The rows are read before the queue is looked at, so the last
            // sample is covered as well.
            steady = steady && row.shown() == kept;
            return pellox::foundation::pendingMainQueue() > queued;
        }));
        EXPECT_TRUE(steady);
        // Running the main queue here is what carries out the hand-over and tells the delegate;
        // from now on the readers may change.
        settle();

        const Names now = row.shown();
        EXPECT_EQ((Heard{row.kind, row.appends ? kSrchStatePageAppended : kSrchStateFound, true}),
                  recorder_.heard.back());
        EXPECT_EQ(now, told.back());  // the delegate was told after the hand-over
        if (row.appends) {
            // A full next page doubles the list and leaves its first half as it was. For the
            // crossings, 2 kept rows become 4, and the first 2 must be the same in the same order.
            ASSERT_EQ(2 * kept.size(), now.size());
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), now.begin()));
        } else {
            // Another search replaces the list instead of adding to it, so it is enough that the
            // new rows exist and differ from the old ones.
            EXPECT_FALSE(now.empty());
            EXPECT_NE(kept, now);
        }
    }
    // The callback refers to locals of this test, so it is taken off before they end.
    recorder_.onHeard = nullptr;
}

}  // namespace
}  // namespace searchtest
