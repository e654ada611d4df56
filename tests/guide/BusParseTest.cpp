// The bus route reply parser: the sample city's replies, and alternatives shaped by hand.
#include <gtest/gtest.h>

#include <vector>

#include "WalkBusCases.h"
#include "guide/walkbus/BusDataParse.h"

namespace guidetest {
namespace bus_parse_test {

// Parses a reply; a test that passes no request or code gets throwaway ones, so it can look at the
// routes alone.
std::vector<BusData> parse(const std::vector<uint8_t>& bytes, RouteCalcInfo* request = nullptr,
                           int* code = nullptr) {
    RouteCalcInfo local;
    int localCode = 0;
    std::vector<uint8_t> copy = bytes;  // exactly the bytes, so a read past them is caught
    return BusDataParse::parseBusData_dataBuffer_size_returnCode(request ? *request : local, copy.data(),
                                                                 copy.size(), code ? code : &localCode);
}

// A walk of `steps` steps along x from `from` to `to`, with one delta between.
TestWalkLink walk(int32_t from, int32_t to, int steps, int32_t length, char letter = 'W') {
    // Only the shape's ends are absolute. The delta between them counts in units of 32, so a walk
    // from 0 to 100 has the points 0, 32 and 100.
    TestWalkLink link;
    link.letter = letter;
    for (int k = 0; k < steps; ++k) link.steps.push_back({{from + k, 0}, 2, 0, "步行"});
    link.length = length;
    link.time = 60;
    link.shape = {{from, 0}, {to, 0}, {{1, 0}}};
    return link;
}

// A ride lies on y = 1, apart from the walks on y = 0. Its shape has two deltas, so it decodes to
// four points whatever the number of stops and steps, which may both be zero.
TestBusLink ride(char letter, std::string name, int32_t from, int32_t to, int stops = 2, int steps = 2) {
    TestBusLink link;
    link.letter = letter;
    link.id = "L" + std::to_string(from);
    link.name = std::move(name);
    for (int k = 0; k < stops; ++k)
        link.stops.push_back({"S" + std::to_string(k), "站" + std::to_string(k), {from + k, 1}});
    for (int k = 0; k < steps; ++k) link.steps.push_back({{from + k, 1}, 2, 0, "乘车"});
    link.length = 3000;
    link.time = 600;
    link.shape = {{from, 1}, {to, 1}, {{2, 0}, {2, 0}}};
    return link;
}

TEST(BusParse, TheCitysRepliesGiveTheModelTheirMakerMeant) {
    for (const std::string& name : WalkBusCaseNames("bus_")) {
        SCOPED_TRACE(name);
        const WalkBusCase c = LoadWalkBusCase(name);
        RouteCalcInfo request;
        int code = 0;
        // The request goes in as well, since the parser fills it from the reply and the truth
        // covers it too.
        const std::vector<BusData> routes = parse(c.bytes, &request, &code);
        EXPECT_EQ(code, c.truth.at("returnCode").get<int>());
        ExpectBusMatchesTruth(routes, request, c.truth);
    }
}

TEST(BusParse, LinesJoinInTheNameAndOnlyWalkLinksCountAsWalking) {
    const std::vector<BusData> routes =
        parse(EncodeReply("", "",
                          {{walk(0, 1000, 3, 120), ride('B', "K1(A-B)", 1000, 5000),
                            ride('M', "M2", 5000, 9000, 3, 1), walk(9000, 9500, 1, 230)}}));
    ASSERT_EQ(routes.size(), 1u);
    const BusData& bus = routes[0];
    // The name is cut at its bracket, so "K1(A-B)" gives "K1", and the lines are joined with " >
    // ".
    EXPECT_EQ(bus.strName, "K1 > M2");
    // 120 + 230 from the two walks; the 3000 of each ride stays out.
    EXPECT_EQ(bus.iWalkDistance, 350);
    // Link times are summed before the division: 1320 / 60 = 22.
    EXPECT_EQ(bus.iTotalPlayTime, (60 + 600 + 600 + 60) / 60);
    // Stops under the index of their link's first step: after the walk's 3 steps and the
    // first ride's 2.
    ASSERT_EQ(bus.busStopInfos.size(), 2u);
    ASSERT_EQ(bus.busStopInfos.count(3), 1u);
    ASSERT_EQ(bus.busStopInfos.count(5), 1u);
    EXPECT_EQ(bus.busStopInfos.at(3).size(), 2u);
    ASSERT_EQ(bus.busStopInfos.at(5).size(), 3u);
    EXPECT_EQ(bus.busStopInfos.at(5)[2].strStopName, "站2");
    EXPECT_EQ(bus.busStopInfos.at(5)[2].strStopID, "S2");
    EXPECT_EQ(bus.busStopInfos.at(5)[2].stopPos, GeoLocation(5002, 1));
    std::vector<int32_t> types;
    for (const RouteDetailInfo& step : bus.routeAllDetailInfos) types.push_back(step.iRouteType);
    // The steps number 3 + 2 + 1 + 1 = 7. The last one came from a walk, but the route's final
    // step has its type replaced by 'E'.
    EXPECT_EQ(types, (std::vector<int32_t>{'W', 'W', 'W', 'B', 'B', 'M', 'E'}));
    EXPECT_EQ(bus.iChildCnt, 7);
    ASSERT_EQ(bus.busRouteNoteList.at(kBusNotesOfRides).size(), 2u);
    EXPECT_EQ(bus.busRouteNoteList.at(kBusNotesOfRides)[1].size(), 4u);
}

// A walk that starts exactly where the one before ended extends its shape, with the shared point
// kept once, and the letter 'V' joins like 'W'. The third walk starts at 201 rather than 200, so
// even a gap of one unit opens a new shape.
TEST(BusParse, WalkShapesJoinWhereTheyMeet) {
    const std::vector<BusData> routes = parse(
        EncodeReply("", "", {{walk(0, 100, 1, 10), walk(100, 200, 1, 10, 'V'), walk(201, 300, 1, 10)}}));
    ASSERT_EQ(routes.size(), 1u);
    const auto& shapes = routes[0].busRouteNoteList.at(kBusNotesOfWalks);
    ASSERT_EQ(shapes.size(), 2u);
    std::vector<int32_t> joined;
    for (const NoteInfo& n : shapes[0]) joined.push_back(n.notePos.longitude);
    EXPECT_EQ(joined, (std::vector<int32_t>{0, 32, 100, 132, 200}));
    EXPECT_EQ(shapes[1].size(), 3u);
    EXPECT_EQ(shapes[1][0].notePos, GeoLocation(201, 0));
    // A route without rides has no entry under this key at all, not an empty list.
    EXPECT_EQ(routes[0].busRouteNoteList.count(kBusNotesOfRides), 0u);
}

TEST(BusParse, ARideWithoutStopsOrStepsStillGivesItsShape) {
    const std::vector<BusData> routes =
        parse(EncodeReply("", "", {{walk(0, 1000, 2, 50), ride('B', "9路", 1000, 2000, 0, 0)}}));
    ASSERT_EQ(routes.size(), 1u);
    const BusData& bus = routes[0];
    ASSERT_EQ(bus.busRouteNoteList.at(kBusNotesOfRides).size(), 1u);
    EXPECT_EQ(bus.busRouteNoteList.at(kBusNotesOfRides)[0].size(), 4u);
    // The ride has no step of its own, so its stops go under the index its first step would have
    // had, 2 after the walk's steps 0 and 1. The entry exists though its list is empty.
    ASSERT_EQ(bus.busStopInfos.count(2), 1u);
    EXPECT_TRUE(bus.busStopInfos.at(2).empty());
    // The walk's last step is the route's last.
    EXPECT_EQ(bus.routeAllDetailInfos.back().iRouteType, 'E');
    EXPECT_EQ(bus.strName, "9路");
}

TEST(BusParse, OnlyBusMetroAndULinesWithANameJoinTheName) {
    struct Case {
        std::vector<TestLink> links;
        const char* name;
    };
    // In the first case the letter 'X' keeps its line out of the name. In the second, nothing is
    // left before the bracket of one line and another has no name, so both are skipped without
    // leaving a stray " > ". In the third, no line qualifies and the route still comes back, with
    // an empty name.
    const Case cases[] = {
        {{ride('X', "X1", 0, 10), ride('U', "U3(环线)", 10, 20)}, "U3"},
        {{ride('B', "(只有括号)", 0, 10), ride('M', "", 10, 20), ride('B', "K2", 20, 30)}, "K2"},
        {{ride('R', "R1", 0, 10)}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<BusData> routes = parse(EncodeReply("", "", {c.links}));
        ASSERT_EQ(routes.size(), 1u);
        EXPECT_EQ(routes[0].strName, c.name);
        EXPECT_EQ(routes[0].iWalkDistance, 0);
    }
}

TEST(BusParse, AlternativesComeInReplyOrderEachWithItsOwnLastStep) {
    const std::vector<BusData> routes = parse(EncodeReply(
        "地址", "名称", {{ride('B', "1路", 0, 10)}, {walk(0, 5, 1, 5), ride('B', "4路", 5, 10)}}));
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].strName, "1路");
    EXPECT_EQ(routes[0].routeAllDetailInfos.back().iRouteType, 'E');
    EXPECT_EQ(routes[0].routeAllDetailInfos.front().iRouteType, 'B');
    EXPECT_EQ(routes[1].strName, "4路");
    // Step indices start again at 0 in each alternative: the ride follows one walk step, so its
    // stops lie under 1, whatever the first alternative's two steps.
    EXPECT_EQ(routes[1].busStopInfos.count(1), 1u);
}

}  // namespace bus_parse_test
}  // namespace guidetest
