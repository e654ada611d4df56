// The bus searches against the reference server, which answers from the sample city's bus
// lines and stops ($PELLOX_BUSSEARCH): what goes out, what is kept, and the stops and line
// shape on the map.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SearchServerCase.h"
#include "engine/config/Config.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/bus/BusSearchManger.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"

namespace searchtest {
namespace {

using Json = nlohmann::json;

// The texts sent begin with this number, and requests() and fault() use it to pick the line
// service, which also answers details.
constexpr const char* kLines = "10060001";
constexpr const char* kStops = "10060002";

const Json& busData() {
    return sampleData("PELLOX_BUSSEARCH");
}

// Searches the sample's stops one by one. An unknown id gives a null value, which a caller can
// test with is_null().
const Json& stopById(uint64_t id) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json none;
    for (const Json& s : busData()["stops"])
        if (s["id"].get<uint64_t>() == id) return s;
    return none;
}

// Works like stopById; expectLine catches the null value of an unknown id.
const Json& lineById(uint64_t id) {
    static const Json none;
    for (const Json& l : busData()["lines"])
        if (l["id"].get<uint64_t>() == id) return l;
    return none;
}

BusSearchManger& bus() { return *BusSearchManger::Instance(); }

// A line as the server sent it, field by field, against the generator's.
void expectLine(const BusRouteBaseInfo& got, const Json& line) {
    // Must come before the fields are read, as a null value has none. The assertion leaves just
    // this helper, so the calling test carries on.
    ASSERT_FALSE(line.is_null()) << got.m_strGuid;
    EXPECT_EQ(std::to_string(line["id"].get<uint64_t>()), got.m_strGuid);
    EXPECT_EQ(line["name"].get<std::string>(), got.m_strRouteName);
    EXPECT_EQ(line["kind"].get<int>(), got.m_iRouteKind);
    EXPECT_EQ(line["type"].get<int>(), got.m_cRouteType);
    EXPECT_EQ(line["direction"].get<int>(), got.m_cDire);
    EXPECT_EQ(line["length"].get<int>(), got.m_iRouteLength);
    // The server sends a number of stops, while the sample holds a list of their ids, so the
    // list's size is compared.
    EXPECT_EQ(static_cast<int>(line["stops"].size()), got.m_iRouteStationCnt);
    EXPECT_EQ(line["first"].get<std::string>(), got.m_strStartTime);
    EXPECT_EQ(line["last"].get<std::string>(), got.m_strEndTime);
    EXPECT_EQ(line["minutes"].get<int>(), got.m_sTotalTime);
    EXPECT_EQ(line["interval"].get<int>(), got.m_sIntervalTime);
    EXPECT_EQ(line["full_price"].get<int>(), got.m_sFullPrice);
    EXPECT_EQ(line["start_price"].get<int>(), got.m_sStartingPrice);
    EXPECT_EQ(line["card"].get<bool>(), got.m_bCardFlag);
}

class BusSearchServerTest : public ServerCase {
  protected:
    // The overlay manager is shared by all tests, so bubbles and shapes left on the map would be
    // found by the next one.
    void TearDown() override {
        BMKOverlayMng::Instance().removeAllAnnotations();
        BMKOverlayMng::Instance().removeLineDataByType(12);
        ServerCase::TearDown();
    }
    Heard searchBus(std::unique_ptr<BusSearchReqInfo> r) {
        // Read before the call, because the order in which arguments are evaluated is open and `r`
        // may already be empty once it is moved.
        const int kind = r->m_srchType;
        return search(kind, std::move(r));
    }
    // Taken from the configuration, so the expected texts hold for whatever key is set.
    std::string key() const { return UPF_Config_GetServiceKey(); }
};

TEST_F(BusSearchServerTest, DetailOfAGeneratedLineGoesOutBareAndDrawsItsStopsAndShape) {
    ASSERT_TRUE(busData().is_object()) << "no bus data in $PELLOX_BUSSEARCH";
    const Json& line = busData()["lines"][2];
    const std::string id = std::to_string(line["id"].get<uint64_t>());
    auto request = busRequest(kSrchBusDetail, id, 3, 20);
    request->m_geom = {kCentreLon, kCentreLat};  // neither place nor paging goes out
    EXPECT_EQ((Heard{kSrchBusDetail, 0, true}), searchBus(std::move(request)));
    // Comparing the whole list proves that exactly one request went out and that nothing stands
    // between the id and the key.
    EXPECT_EQ(std::vector<std::string>{"10060001mode=get&lineid=" + id + "&key=" + key() + "&vercode=98"},
              requests(kLines));

    ASSERT_EQ(1u, bus().srchGetSelectRouteDetail().size());
    const BusRouteDetailInfo& detail = bus().srchGetSelectRouteDetail()[0];
    expectLine(detail, line);
    const Json& shape = line["shape"];
    // The count and the array are filled separately and must agree with the sample's shape, first
    // point included.
    ASSERT_EQ(static_cast<int32_t>(shape.size()), detail.m_iNodeCnt);
    ASSERT_EQ(shape.size(), detail.m_arrBusNodes.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        EXPECT_EQ(shape[i][0].get<int32_t>(), detail.m_arrBusNodes[i].m_stGeom.iLongitude) << i;
        EXPECT_EQ(shape[i][1].get<int32_t>(), detail.m_arrBusNodes[i].m_stGeom.iLatitude) << i;
    }
    // The result is a variant whose alternative 2 points to the stops. Asking index() first avoids
    // the exception std::get throws for another alternative; the null pointer then fails the
    // assertion below.
    const auto* stops = SrchServerIF::getBusSearchResult(kSrchBusRouteStops).index() == 2
                            ? std::get<2>(SrchServerIF::getBusSearchResult(kSrchBusRouteStops))
                            : nullptr;
    ASSERT_NE(nullptr, stops);
    ASSERT_EQ(line["stops"].size(), stops->size());
    EXPECT_EQ(static_cast<int32_t>(stops->size()), SrchServerIF::getBusSearchResultTotalCount(kSrchBusRouteStops));
    for (size_t i = 0; i < stops->size(); ++i) {
        const Json& want = stopById(line["stops"][i].get<uint64_t>());
        EXPECT_EQ(std::to_string(want["id"].get<uint64_t>()), (*stops)[i].m_strGuid) << i;
        EXPECT_EQ(want["name"].get<std::string>(), (*stops)[i].m_strName) << i;
        EXPECT_EQ(want["lon"].get<int32_t>(), (*stops)[i].m_stGeom.iLongitude) << i;
        EXPECT_EQ(want["lat"].get<int32_t>(), (*stops)[i].m_stGeom.iLatitude) << i;
    }

    // The stops' bubbles and the line's shape under overlay kind 12.
    const int32_t last = static_cast<int32_t>(stops->size()) - 1;
    // The return value is the place of the index in the list: 1 for the first stop, 2 for the
    // last.
    EXPECT_EQ(1, SrchServerIF::Srch_openPaoPao_index_admin(kSrchBusRouteStops, 0, false));
    EXPECT_EQ(2, SrchServerIF::Srch_openPaoPao_index_admin(kSrchBusRouteStops, last, false));
    // The second opening moved the current position from 0 to the last stop.
    EXPECT_EQ(last, SrchServerIF::getPaoPaoNowPistion(kSrchBusRouteStops));
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    const OverlayList* bubbles = overlays.getBubbleOverlayData(12);
    ASSERT_NE(nullptr, bubbles);
    // Two openings must still leave one bubble per stop, not two sets.
    ASSERT_EQ(stops->size(), bubbles->size());
    for (size_t i = 0; i < bubbles->size(); ++i) {
        // The list holds base overlays; the cast gives null for one that is not a search bubble,
        // hence the check before its fields are read.
        const auto* stop = dynamic_cast<const BMKSrcOverlay*>((*bubbles)[i].get());
        ASSERT_NE(nullptr, stop);
        EXPECT_EQ((*stops)[i].m_strName, stop->strTitle());
        EXPECT_EQ(kSrchBusRouteStops, stop->iType());
        // The index leads from a bubble back to its stop in the result list, so both must keep the
        // same order.
        EXPECT_EQ(static_cast<int32_t>(i), stop->dataIndex());
        EXPECT_EQ(0x0D174300u, stop->ulClassCode());
        EXPECT_EQ(500, stop->iOverlayDispScale());
        EXPECT_EQ(GeoLocation((*stops)[i].m_stGeom.iLongitude, (*stops)[i].m_stGeom.iLatitude), stop->coor());
    }
    const LineOverlayList* lines = overlays.getLineGraphicData(12);
    ASSERT_NE(nullptr, lines);
    // Opening a second stop must not add the shape again.
    ASSERT_EQ(1u, lines->size());
    const BMKLineOverlay& drawn = *lines->front();
    EXPECT_EQ(kLineStyleBusLine, drawn.iOverlayLineType());
    EXPECT_TRUE(drawn.lineNoteList().empty());
    ASSERT_EQ(static_cast<int32_t>(shape.size()), drawn.pointCnts());
    EXPECT_EQ(drawn.pstPonints().size(), drawn.pstOffset().size());
    // The drawn points are offsets from the first shape point. A float near 1072000000 can only
    // step by 64, so full coordinates would lose their low digits, while small differences stay
    // exact.
    const GeoLocation origin(shape[0][0].get<int32_t>(), shape[0][1].get<int32_t>());
    EXPECT_EQ(origin, drawn.origin());
    for (size_t i = 0; i < shape.size(); ++i) {
        // The subtraction is done in integers and only its result becomes a float; the other order
        // would round first.
        EXPECT_EQ(static_cast<float>(shape[i][0].get<int32_t>() - origin.longitude), drawn.pstPonints()[i].x) << i;
        EXPECT_EQ(static_cast<float>(shape[i][1].get<int32_t>() - origin.latitude), drawn.pstPonints()[i].y) << i;
    }
    // Clearing by result kind takes away both bubbles and shape, and the getters then give null
    // instead of an empty list.
    SrchServerIF::clearSrchBusDraw(kSrchBusRouteStops);
    EXPECT_EQ(nullptr, overlays.getBubbleOverlayData(12));
    EXPECT_EQ(nullptr, overlays.getLineGraphicData(12));

    // Asked again, the line is answered from what is kept.
    auto again = busRequest(kSrchBusDetail, id);
    again->m_geom = {kCentreLon, kCentreLat};
    EXPECT_EQ((Heard{kSrchBusDetail, 0, true}), searchBus(std::move(again)));
    // Still the single request from the start of the test, although the delegate heard a full
    // success again.
    EXPECT_EQ(1u, requests(kLines).size());
}

// Each entry of a result list is the generator's, holds the name and lies in the order the
// server promises (by id within a city).
TEST_F(BusSearchServerTest, StopsAndLinesByNameAreTheGeneratorsWithTheirFirstPageTotals) {
    ASSERT_TRUE(busData().is_object());
    const std::string stopName = busData()["stops"][0]["name"].get<std::string>();
    // Kind 5: the stops whose names hold "路口".
    size_t expected = 0;
    // Each comparison adds 0 or 1, so this counts the matching names.
    for (const Json& s : busData()["stops"]) expected += s["name"].get<std::string>().find("路口") != std::string::npos;
    EXPECT_EQ((Heard{kSrchBusStation, 0, true}), searchBus(busRequest(kSrchBusStation, "路口", 1, 5)));
    // The total is capped at 128 as in the reader, whereas the list below holds just the page of
    // 5.
    EXPECT_EQ(static_cast<int32_t>(std::min<size_t>(expected, 128)), bus().srchGetSelectBusStationsTotalCnt());
    ASSERT_EQ(5u, bus().srchGetSelectBusStations().size());
    // Starting at 0 with a strict comparison, the check refuses a repeated stop as well as a wrong
    // order.
    uint64_t previous = 0;
    for (const BusStationInfo& got : bus().srchGetSelectBusStations()) {
        const Json& want = stopById(std::stoull(got.m_strGuid));
        ASSERT_FALSE(want.is_null()) << got.m_strGuid;
        EXPECT_NE(std::string::npos, got.m_strName.find("路口"));
        EXPECT_EQ(want["name"].get<std::string>(), got.m_strName);
        EXPECT_EQ(want["lines"].get<std::string>(), got.m_strRelativeLine);
        EXPECT_EQ(want["lon"].get<int32_t>(), got.m_stGeom.iLongitude);
        EXPECT_GT(std::stoull(got.m_strGuid), previous);
        previous = std::stoull(got.m_strGuid);
    }
    EXPECT_EQ("10060002mode=get&admincode=110100&stopname=%E8%B7%AF%E5%8F%A3&page=1&limit=5&key=" + key() +
                  "&vercode=98",
              requests(kStops).back());

    // Kinds 6 and 7: lines by a part of their name and by exactly their line name.
    struct Case {
        int kind;
        const char* name;
        size_t total;
    };
    size_t holdingRoad = 0;
    for (const Json& l : busData()["lines"]) holdingRoad += l["name"].get<std::string>().find("路") != std::string::npos;
    // The total for "路" is compared without the cap, so the sample may hold at most 128 such
    // lines. For "4路" it must hold exactly two lines.
    const Case cases[] = {{kSrchBusRoute, "路", holdingRoad}, {kSrchBusAccurate, "4路", 2}};
    for (const Case& c : cases) {
        EXPECT_EQ((Heard{c.kind, 0, true}), searchBus(busRequest(c.kind, c.name, 1, 3))) << c.name;
        EXPECT_EQ(static_cast<int32_t>(c.total), bus().srchGetSelectBusRoutesTotalCnt()) << c.name;
        // A page takes 3 lines, so the exact name gives its 2 and the wider one is cut to 3.
        ASSERT_EQ(std::min<size_t>(c.total, 3), bus().srchGetSelectBusRoutes().size()) << c.name;
        for (const BusRouteBaseInfo& got : bus().srchGetSelectBusRoutes()) {
            expectLine(got, lineById(std::stoull(got.m_strGuid)));
            EXPECT_NE(std::string::npos, got.m_strRouteName.find(c.name));
        }
    }

    // Kind 8 (no delegate hears it): the lines serving a stop of that name, each of which
    // stops there.
    auto through = busRequest(kSrchBusStationRoutes, stopName, 1, 20);
    // Without a city code the place goes out instead, which the text checked below shows.
    through->m_iCityCode = 0;
    through->m_geom = {kCentreLon, kCentreLat};
    // Goes to the hub directly, since searchBus reports what a delegate heard and this kind has
    // none; settle() then lets the answer arrive.
    SearchInside::Instance()->searchIF_search_type(std::move(through), kSrchBusStationRoutes);
    settle();
    EXPECT_NE(std::string::npos, requests(kLines).back().find("mode=search&lon=1072000000&lat=367777468&stopname="));
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(bus().srchGetSelectBusRoutes().empty());
    for (const BusRouteBaseInfo& got : bus().srchGetSelectBusRoutes()) {
        const Json& want = lineById(std::stoull(got.m_strGuid));
        expectLine(got, want);
        bool serves = false;
        // The sample's lines name their stops by id, so each id is looked up and its name
        // compared. One match is enough, as several stops can share a name.
        for (const Json& s : want["stops"]) serves = serves || stopById(s.get<uint64_t>())["name"] == stopName;
        EXPECT_TRUE(serves) << got.m_strRouteName;
    }

    // A name nothing holds.
    EXPECT_EQ((Heard{kSrchBusStation, 2, false}), searchBus(busRequest(kSrchBusStation, "无此站名")));
    // The five stops kept from the first search must be gone too, not left under the new name.
    EXPECT_TRUE(bus().srchGetSelectBusStations().empty());
}

TEST_F(BusSearchServerTest, PagesAppendRepeatsAreKeptAndAStopSearchEmptiesTheLines) {
    struct Step {
        int page, size;
        Heard heard;
        // `kept` is the size of the list after the step, and `sent` counts all stop requests since
        // the test began.
        size_t kept, sent;
    };
    // State 7 reports an appended page, 0 a fresh or kept answer. Pages of 4 grow the list from 4
    // to 8 to 12, and the repeat in between sends nothing. Page 2 of size 5 drops those 12 and
    // leaves 5, so the steps depend on their order.
    const Step steps[] = {
        {1, 4, {kSrchBusStation, 0, true}, 4, 1},
        {2, 4, {kSrchBusStation, 7, true}, 8, 2},  // a further page appends
        {1, 4, {kSrchBusStation, 0, true}, 8, 2},  // an earlier page: answered from the list
        {3, 4, {kSrchBusStation, 7, true}, 12, 3},
        {2, 5, {kSrchBusStation, 0, true}, 5, 4},  // a new page size starts anew
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.heard, searchBus(busRequest(kSrchBusStation, "口", s.page, s.size))) << s.page;
        EXPECT_EQ(s.kept, bus().srchGetSelectBusStations().size()) << s.page;
        EXPECT_EQ(s.sent, requests(kStops).size()) << s.page;
    }
    // The stop bubbles carry the lines that serve each stop; no line is drawn for them.
    EXPECT_EQ(0, SrchServerIF::Srch_openPaoPao_index_admin(kSrchBusStationsFound, 2, false));
    // Index 20 lies beyond the five stops held and gives 4, while the bubbles opened before stay
    // as they are.
    EXPECT_EQ(4, SrchServerIF::Srch_openPaoPao_index_admin(kSrchBusStationsFound, 20, false));
    const OverlayList* bubbles = BMKOverlayMng::Instance().getBubbleOverlayData(13);
    ASSERT_NE(nullptr, bubbles);
    ASSERT_EQ(5u, bubbles->size());
    EXPECT_EQ(bus().srchGetSelectBusStations()[2].m_strRelativeLine, (*bubbles)[2]->detailName());
    EXPECT_EQ(nullptr, BMKOverlayMng::Instance().getLineGraphicData(13));

    EXPECT_EQ((Heard{kSrchBusRoute, 0, true}), searchBus(busRequest(kSrchBusRoute, "路")));
    // A copy of the id, because later searches change the list it comes from.
    const std::string id = bus().srchGetSelectBusRoutes()[0].m_strGuid;
    EXPECT_EQ((Heard{kSrchBusDetail, 0, true}), searchBus(busRequest(kSrchBusDetail, id)));
    // The line list and the detail have both been filled by now, so their being empty below is the
    // work of this stop search.
    EXPECT_EQ((Heard{kSrchBusStation, 0, true}), searchBus(busRequest(kSrchBusStation, "桥")));
    EXPECT_TRUE(bus().srchGetSelectBusRoutes().empty());
    EXPECT_EQ(0, bus().srchGetSelectBusRoutesTotalCnt());
    EXPECT_TRUE(bus().srchGetSelectRouteDetail().empty());
}

TEST_F(BusSearchServerTest, FaultsOfTheServiceGiveTheirStatesAndLeaveTheListsEmpty) {
    struct Case {
        const char* what;
        Json fault;
        Heard heard;
    };
    // A head takes 7 bytes, so the cuts fall within the first record (20), right after the head
    // (7) and inside it (5). The last two faults need a count of 2, or the second attempt would be
    // answered.
    const Case cases[] = {
        {"cut short", {{"fault", "truncate"}, {"at", 20}}, {kSrchBusRoute, 6, false}},
        {"only the head", {{"fault", "truncate"}, {"at", 7}}, {kSrchBusRoute, 6, false}},
        {"under a head", {{"fault", "truncate"}, {"at", 5}}, {kSrchBusRoute, 6, false}},
        {"not a bus reply", {{"fault", "garbage"}}, {kSrchBusRoute, 6, false}},
        {"an error status", {{"fault", "status"}, {"status", 500}}, {kSrchBusRoute, kSrchStateServerFailed, false}},
        {"no answer (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}, {kSrchBusRoute, 3, false}},
        {"cut (the channel tries twice)", {{"fault", "cut"}, {"at", 10}, {"count", 2}}, {kSrchBusRoute, 3, false}},
    };
    for (const Case& c : cases) {
        // Must be set before the search, since it acts on the next request to the line service.
        ASSERT_TRUE(fault(kLines, c.fault)) << c.what;
        // The request is the same in each round. If a failed one were remembered as answered, the
        // next would not go out and would miss its fault.
        EXPECT_EQ(c.heard, searchBus(busRequest(kSrchBusRoute, "路"))) << c.what;
        EXPECT_TRUE(bus().srchGetSelectBusRoutes().empty()) << c.what;
        EXPECT_EQ(0, bus().srchGetSelectBusRoutesTotalCnt()) << c.what;
    }
    // The same request afterwards goes out again and is answered.
    EXPECT_EQ((Heard{kSrchBusRoute, 0, true}), searchBus(busRequest(kSrchBusRoute, "路")));
    EXPECT_FALSE(bus().srchGetSelectBusRoutes().empty());
}

}  // namespace
}  // namespace searchtest
