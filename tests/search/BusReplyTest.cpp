// The bus replies built byte by byte: what the reader keeps, and what it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "search/bus/BusSearchManger.h"
#include "search/hub/SrchTypes.h"

namespace {

// Little-endian writer of a reply.
struct Bytes {
    std::string b;
    Bytes& u8(int v) {
        b += static_cast<char>(v & 0xFF);
        return *this;
    }
    // The low byte goes first and u8 masks off the rest, so u16(0xFFFF) gives FF FF, which a
    // signed reader takes as -1.
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    // The low half goes first: 4000000000 is 0xEE6B2800 and is written as 00 28 6B EE.
    Bytes& u32(uint32_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16)); }
    Bytes& text(const std::string& t) {
        b += t;
        return *this;
    }
    // One byte of status, two of record count and four of total make the 7 bytes that the cut
    // replies below are measured from.
    Bytes& head(int status, int count, int32_t total) { return u8(status).u16(count).u32(static_cast<uint32_t>(total)); }
    // A line record named `name` (L = its length) with `stops` stops.
    Bytes& line(uint32_t id, const std::string& name, int stops = 0, const std::string& first = "06:00",
                const std::string& last = "22:30") {
        // Ahead of the name lie 33 fixed bytes: 14 here, 5 for each of the two times, 8 for the
        // four numbers and 1 for the flag. The caller must pass `first` and `last` with exactly 5
        // bytes, or the fields after them shift.
        u8(1).u8(3).u32(id).u8(1).u32(12345).u8(static_cast<int>(name.size())).u16(stops);
        text(first).text(last).u16(55).u16(8).u16(2).u16(1).u8(1);
        return text(name);
    }
    Bytes& stop(uint32_t id, const std::string& name, const std::string& lines, int32_t lon, int32_t lat) {
        // Both texts carry their length in front, one byte for the name and two for the lines, so
        // a name can hold 255 bytes at most while the lines text can run past 511.
        u32(id).u8(static_cast<int>(name.size())).text(name).u16(static_cast<int>(lines.size())).text(lines);
        return u32(static_cast<uint32_t>(lon)).u32(static_cast<uint32_t>(lat));
    }
};

// For a detail request `name` carries the line's id in digits instead of a text to search for.
BusSearchReqInfo request(int kind, int page = 1, std::string name = "一路") {
    BusSearchReqInfo r;
    r.m_srchType = kind;
    r.m_iCityCode = 110000;
    r.m_page = {page, 10};
    r.m_strName = std::move(name);
    return r;
}

class BusReplyTest : public ::testing::Test {
  protected:
    // The manager is one shared instance, so lists and remembered requests of an earlier test
    // would otherwise change the counts and the answers of checkBusSrchRequest.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() { bus().reset(); }
    static BusSearchManger& bus() { return *BusSearchManger::Instance(); }
    // The lists as the parse left them, handed over to the ones the screens read as the hub
    // does after a search.
    static void show() {
        // The getters read the handed-over lists. Until this has run on the main queue they still
        // give the state before the parse.
        pellox::foundation::performOnMainThread(bus().handOver());
        pellox::foundation::settleMainQueue();
    }
    // Parses a copy held in a buffer of exactly its size, so a read past it is caught.
    static int parse(const std::string& reply, const BusSearchReqInfo& r) {
        auto copy = std::make_unique<char[]>(reply.size() + 1);
        // Replies contain zero bytes, so the copy goes by length and not as a C string.
        memcpy(copy.get(), reply.data(), reply.size());
        const int code = bus().parseBusDataFromMemory_reqInfo(copy.get(), reply.size(), r);
        // Done after a refused reply too, so that a half-read record would show in the lists the
        // tests look at.
        show();
        return code;
    }
};

TEST_F(BusReplyTest, LineRecordsReadRightAndTheTotalIsCapped) {
    // The record with the empty name comes first because a wrong step after it would spoil the
    // second one. The id 4000000000 is above 2147483647, so a signed read would turn it negative.
    const std::string reply = Bytes().head(0, 2, 500).line(7, "").line(4000000000u, "二路").b;
    ASSERT_EQ(0, parse(reply, request(kSrchBusRoute)));
    // The announced 500 is cut to 128, while the count of lines held stays at the 2 records sent.
    EXPECT_EQ(128, bus().srchGetSelectBusRoutesTotalCnt());
    ASSERT_EQ(2, bus().srchGetSelectBusRoutesCnt());
    const BusRouteBaseInfo& empty = bus().srchGetSelectBusRoutes()[0];
    EXPECT_EQ("", empty.m_strRouteName);  // L = 0: the next record starts 33 bytes on
    const BusRouteBaseInfo& two = bus().srchGetSelectBusRoutes()[1];
    EXPECT_EQ("二路", two.m_strRouteName);
    EXPECT_EQ("4000000000", two.m_strGuid);
    EXPECT_EQ(1, two.m_iRouteKind);
    EXPECT_EQ(3, two.m_cRouteType);
    EXPECT_EQ(12345, two.m_iRouteLength);
    EXPECT_EQ("06:00", two.m_strStartTime);
    EXPECT_EQ("22:30", two.m_strEndTime);
    EXPECT_EQ(55, two.m_sTotalTime);
    EXPECT_EQ(8, two.m_sIntervalTime);
    EXPECT_EQ(2, two.m_sFullPrice);
    EXPECT_EQ(1, two.m_sStartingPrice);
    EXPECT_TRUE(two.m_bCardFlag);
    // The arguments are a start index and a limit: with two lines held, start 1 leaves one of the
    // five asked for, and start 2 is already past the end.
    EXPECT_EQ(1u, bus().srchGetSelectBusRoutes_maxCnt(1, 5).size());
    EXPECT_TRUE(bus().srchGetSelectBusRoutes_maxCnt(2, 5).empty());
}

TEST_F(BusReplyTest, FixedWidthTextsEndAtTheirFirstZeroByte) {
    using namespace std::string_literals;
    struct Case {
        // A std::string built with the s suffix, since a plain literal would end at its first zero
        // byte and lose the padding.
        std::string field;
        const char* kept;
    };
    const Case cases[] = {
        {"06:00", "06:00"},
        {"06:0\0"s, "06:0"},
        {"6:0\0\0"s, "6:0"},
        {"\0\0\0\0\0"s, ""},
        {"6\0:00"s, "6"},
    };
    for (const Case& c : cases) {
        reset();
        // The width is checked first, because a field of another size would move the name and fail
        // for the wrong reason.
        ASSERT_EQ(5u, c.field.size());
        const std::string reply = Bytes().head(0, 1, 1).line(1, "一路", 0, c.field, c.field).b;
        ASSERT_EQ(0, parse(reply, request(kSrchBusRoute))) << c.kept;
        const BusRouteBaseInfo& line = bus().srchGetSelectBusRoutes()[0];
        EXPECT_EQ(c.kept, line.m_strStartTime);
        EXPECT_EQ(c.kept, line.m_strEndTime);
        EXPECT_EQ("一路", line.m_strRouteName);  // read from the right place after both fields
    }
    // The text has 9 bytes and the padding 4, so the length sent is 13. Longitude 3 comes out
    // right only if the reader steps over all 13 while keeping 9.
    const std::string padded = "1路,2路"s + std::string(4, '\0');
    ASSERT_EQ(0, parse(Bytes().head(0, 1, 1).stop(1, "站", padded, 3, 4).b, request(kSrchBusStation)));
    EXPECT_EQ("1路,2路", bus().srchGetSelectBusStations()[0].m_strRelativeLine);
    EXPECT_EQ(3, bus().srchGetSelectBusStations()[0].m_stGeom.iLongitude);
}

TEST_F(BusReplyTest, StopLinesTextKeeps511BytesAndReadsOnAfterAllOfIt) {
    // 600 bytes against a limit of 511: if the reader moved on by what it keeps, the remaining 89
    // would be taken for the coordinates and the second stop.
    const std::string lines(600, 'x');
    const std::string reply = Bytes().head(0, 2, 2).stop(1, "北站", lines, 100, 200).stop(2, "南站", "", -5, 7).b;
    ASSERT_EQ(0, parse(reply, request(kSrchBusStation)));
    const auto& stops = bus().srchGetSelectBusStations();
    ASSERT_EQ(2u, stops.size());
    EXPECT_EQ(std::string(511, 'x'), stops[0].m_strRelativeLine);
    EXPECT_EQ(100, stops[0].m_stGeom.iLongitude);
    EXPECT_EQ("南站", stops[1].m_strName);
    EXPECT_EQ("", stops[1].m_strRelativeLine);
    // -5 travels as FB FF FF FF and has to come back signed.
    EXPECT_EQ(-5, stops[1].m_stGeom.iLongitude);
    EXPECT_EQ(7, stops[1].m_stGeom.iLatitude);
}

TEST_F(BusReplyTest, DetailShapeStepsBy32AndStopsFollowInOrder) {
    Bytes b;
    // After the record come the first point, the number of further points and their steps in units
    // of 32. Longitude goes 1000, then 1000 - 32 = 968, then 968 + 96 = 1064; latitude goes 2000,
    // then 2000 + 64 = 2064, and stays there.
    b.head(0, 1, 1).line(9, "九路", 2).u32(1000).u32(2000).u16(2).u16(0xFFFF).u16(2).u16(3).u16(0);
    // Stops inside a detail have no lines text, so Bytes::stop does not fit here. Their number, 2,
    // was given in the line record.
    b.u32(11).u8(3).text("甲").u32(1000).u32(2000).u32(12).u8(0).u32(1160).u32(2064);
    ASSERT_EQ(0, parse(b.b, request(kSrchBusDetail, 1, "9")));
    ASSERT_EQ(1u, bus().srchGetSelectRouteDetail().size());
    const BusRouteDetailInfo& d = bus().srchGetSelectRouteDetail()[0];
    // The first point counts as a node, so two steps make three.
    EXPECT_EQ(3, d.m_iNodeCnt);
    ASSERT_EQ(3u, d.m_arrBusNodes.size());
    EXPECT_EQ(968, d.m_arrBusNodes[1].m_stGeom.iLongitude);
    EXPECT_EQ(2064, d.m_arrBusNodes[1].m_stGeom.iLatitude);
    EXPECT_EQ(1064, d.m_arrBusNodes[2].m_stGeom.iLongitude);
    ASSERT_EQ(2, bus().srchGetBusRouteStopsTotalCnt());
    EXPECT_EQ("甲", (*bus().srchGetBusRouteStops())[0].m_strName);
    EXPECT_EQ("12", (*bus().srchGetBusRouteStops())[1].m_strGuid);
    EXPECT_EQ("", (*bus().srchGetBusRouteStops())[1].m_strName);
}

TEST_F(BusReplyTest, ShortOrRefusedRepliesGiveTheirCodesAndAddNothing) {
    struct Case {
        const char* what;
        std::string reply;
        int kind;
        int code;
    };
    // Code 6 stands for a reply that cannot be read and 2 for one without results. The name case
    // keeps 7 + 34 bytes: the head, the 33 fixed bytes and one of the name's six.
    const Case cases[] = {
        {"head under 7 bytes", Bytes().u8(0).u16(1).u16(1).b, kSrchBusRoute, 6},
        {"count beyond the records", Bytes().head(0, 3, 3).line(1, "一").line(2, "二").b, kSrchBusRoute, 6},
        {"name past the end", Bytes().head(0, 1, 1).line(1, "一路").b.substr(0, 7 + 34), kSrchBusRoute, 6},
        {"lines text past the end", Bytes().head(0, 1, 1).stop(1, "站", "abc", 1, 1).b.substr(0, 7 + 9), kSrchBusStation,
         6},
        {"missing shape points", Bytes().head(0, 1, 1).line(1, "一").u32(1).u32(1).u16(3).u16(1).u16(1).b,
         kSrchBusDetail, 6},
        {"missing detail stop", Bytes().head(0, 1, 1).line(1, "一", 1).u32(1).u32(1).u16(0).b, kSrchBusDetail, 6},
        {"status 2", Bytes().head(2, 1, 1).line(1, "一").b, kSrchBusRoute, 6},
        {"status 1", Bytes().head(1, 1, 1).line(1, "一").b, kSrchBusRoute, 2},
        {"count 0", Bytes().head(0, 0, 5).b, kSrchBusRoute, 2},
        {"total 0", Bytes().head(0, 1, 0).line(1, "一").b, kSrchBusRoute, 2},
        {"kind without a reader", Bytes().head(0, 1, 1).line(1, "一").b, kSrchBusRoutesFound, 6},
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(c.code, parse(c.reply, request(c.kind))) << c.what;
        // The lists are checked whatever the kind asked for. With a count of 3 and two whole
        // lines, even those two must not be kept.
        EXPECT_EQ(0, bus().srchGetSelectBusRoutesCnt()) << c.what;
        EXPECT_TRUE(bus().srchGetSelectBusStations().empty()) << c.what;
        EXPECT_TRUE(bus().srchGetSelectRouteDetail().empty()) << c.what;
    }
    // Every prefix of a good detail reply is refused without a read outside it.
    Bytes b;
    b.head(0, 1, 1).line(9, "九路", 1).u32(1000).u32(2000).u16(1).u16(1).u16(1);
    b.u32(11).u8(3).text("甲").u32(1000).u32(2000);
    // The full reply has 76 bytes, so the lengths 0 to 75 put the cut inside each field and on
    // each border between fields.
    for (size_t n = 0; n < b.b.size(); ++n) {
        reset();
        EXPECT_NE(0, parse(b.b.substr(0, n), request(kSrchBusDetail))) << n;
        EXPECT_TRUE(bus().srchGetSelectRouteDetail().empty()) << n;
    }
}

TEST_F(BusReplyTest, CachesAnswerRepeatsAppendPagesAndResetByFamily) {
    // Starting at page 2 lets the checks below ask for an earlier, the same and a further page.
    // The answers mean 0 for kept already, 1 for fetch and append, 2 for start anew.
    ASSERT_EQ(0, parse(Bytes().head(0, 1, 30).line(1, "一").b, request(kSrchBusRoute, 2)));
    EXPECT_EQ(0, bus().checkBusSrchRequest(request(kSrchBusRoute, 1)));  // earlier page: answered
    EXPECT_EQ(0, bus().checkBusSrchRequest(request(kSrchBusRoute, 2)));
    EXPECT_EQ(1, bus().checkBusSrchRequest(request(kSrchBusRoute, 3)));  // further page
    BusSearchReqInfo bigger = request(kSrchBusRoute, 3);
    bigger.m_page.pageCnt = 20;
    EXPECT_EQ(2, bus().checkBusSrchRequest(bigger));  // a new page size starts anew
    // Another kind or another name is a new search, even with the same page.
    EXPECT_EQ(2, bus().checkBusSrchRequest(request(kSrchBusAccurate, 2)));
    EXPECT_EQ(2, bus().checkBusSrchRequest(request(kSrchBusRoute, 2, "二路")));
    ASSERT_EQ(0, parse(Bytes().head(0, 1, 30).line(2, "二").b, request(kSrchBusRoute, 3)));
    EXPECT_EQ(2, bus().srchGetSelectBusRoutesCnt());  // appended

    // A stop search empties the line and detail caches; a line search the detail one.
    Bytes detail;
    detail.head(0, 1, 1).line(9, "九", 0).u32(1).u32(1).u16(0);
    ASSERT_EQ(0, parse(detail.b, request(kSrchBusDetail, 0, "9")));
    // Page 5 against the parsed page 0 is still answered, as paging plays no part for a detail.
    EXPECT_EQ(0, bus().checkBusSrchRequest(request(kSrchBusDetail, 5, "9")));
    bus().resetReqData(request(kSrchBusRoute));
    // resetReqData too shows in the getters only after the hand-over.
    show();
    EXPECT_TRUE(bus().srchGetSelectRouteDetail().empty());
    // Lines are filled before the detail, since a line search would empty the detail again.
    ASSERT_EQ(0, parse(Bytes().head(0, 1, 30).line(2, "二").b, request(kSrchBusRoute, 1)));
    ASSERT_EQ(0, parse(detail.b, request(kSrchBusDetail, 0, "9")));
    bus().resetReqData(request(kSrchBusStation));
    show();
    EXPECT_EQ(0, bus().srchGetSelectBusRoutesCnt());
    EXPECT_EQ(0, bus().srchGetSelectBusRoutesTotalCnt());
    EXPECT_TRUE(bus().srchGetSelectRouteDetail().empty());
}

TEST_F(BusReplyTest, RequestTexts) {
    char text[1024];
    BusSearchReqInfo detail = request(kSrchBusDetail, 2, "4000000000");
    detail.m_geom = {100, 200};
    ASSERT_TRUE(BusSearchManger::makeBusSrchUrl_maxUrlLength_reqInfo(text, sizeof text, detail));
    // The 39 characters run up to "key=", so this also proves that the city, place and page set
    // above are left out.
    EXPECT_EQ(0, strncmp(text, "10060001mode=get&lineid=4000000000&key=", 39)) << text;
    EXPECT_NE(nullptr, strstr(text, "&vercode=98"));

    struct Case {
        int kind;
        int32_t city, lon, lat;
        const char* start;
    };
    // A city code wins over a place, and a place goes out for the line search that has no city.
    const Case cases[] = {
        {kSrchBusStation, 110000, 1, 1, "10060002mode=get&admincode=110000&stopname=%E4%B8%80%E8%B7%AF&page=1&limit=10&key="},
        {kSrchBusRoute, 0, 5, 6, "10060001mode=search&lon=5&lat=6&linename=%E4%B8%80%E8%B7%AF&page=1&limit=10&key="},
        {kSrchBusAccurate, 0, 5, 0, "10060001mode=get&linename=%E4%B8%80%E8%B7%AF&page=1&limit=10&key="},
        {kSrchBusStationRoutes, 0, 0, 0, "10060001mode=search&stopname=%E4%B8%80%E8%B7%AF&page=1&limit=10&key="},
    };
    for (const Case& c : cases) {
        BusSearchReqInfo r = request(c.kind);
        r.m_iCityCode = c.city;
        r.m_geom = {c.lon, c.lat};
        ASSERT_TRUE(BusSearchManger::makeBusSrchUrl_maxUrlLength_reqInfo(text, sizeof text, r)) << c.start;
        EXPECT_EQ(0, strncmp(text, c.start, strlen(c.start))) << text;
    }
    // Each '%' is escaped to three characters, so the name alone needs 1200 of the 1024 available.
    BusSearchReqInfo huge = request(kSrchBusRoute, 1, std::string(400, '%'));
    EXPECT_FALSE(BusSearchManger::makeBusSrchUrl_maxUrlLength_reqInfo(text, sizeof text, huge));
}

TEST_F(BusReplyTest, PlaceOfAnIndex) {
    // Places are judged by the announced total of 100, not by the one stop held: up to index 0
    // gives 1, from 99 on gives 2, anything between gives 0.
    ASSERT_EQ(0, parse(Bytes().head(0, 1, 100).stop(1, "站", "", 1, 1).b, request(kSrchBusStation)));
    const std::pair<int, int> places[] = {{-1, 1}, {0, 1}, {50, 0}, {99, 2}, {100, 2}};
    for (auto [index, place] : places) EXPECT_EQ(place, bus().getPaoPaoState_index(kSrchBusStationsFound, index)) << index;
    // No detail was parsed, so there are no stops, and index 0 counts as the end and not as the
    // start.
    EXPECT_EQ(2, bus().getPaoPaoState_index(kSrchBusRouteStops, 0));
}

}  // namespace
