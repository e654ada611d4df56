// The walk route reply parser: the sample city's replies, and replies shaped by hand
// around the layout's edges.
#include <gtest/gtest.h>

#include <vector>

#include "WalkBusCases.h"
#include "guide/walkbus/WalkDataParse.h"

namespace guidetest {
namespace {

// Turns reply bytes into one Parsed value, so that a test sees the routes, the return code and the
// request after the call side by side. The bytes are a stored city reply, compared with its
// recorded truth, or come from EncodeReply, which takes the destination address, the destination
// name and then the routes as lists of links. walkLink() fills in a plain one-step link of length
// 100, which leaves a case to state the field it is about.
struct Parsed {
    std::vector<WalkData> routes;
    RouteCalcInfo request;
    int code = 0;
};

Parsed parse(const std::vector<uint8_t>& bytes, RouteCalcInfo request = {}) {
    Parsed p;
    // The parser writes into this copy, so a caller can pass the same request to several parses.
    p.request = std::move(request);
    std::vector<uint8_t> copy = bytes;  // exactly the bytes, so a read past them is caught
    p.routes =
        WalkDataParse::parseWalkData_dataBuffer_size_returnCode(p.request, copy.data(), copy.size(), &p.code);
    return p;
}

TestWalkLink walkLink(int32_t time, TestShape shape = {{1000, 2000}, {1100, 2000}, {}}, char letter = 'W') {
    TestWalkLink link;
    link.letter = letter;
    // Reads shape.start before the move below gives shape away; keep that order.
    link.steps = {{shape.start, 2, 0, "沿测试路步行"}};
    link.length = 100;
    link.time = time;
    link.shape = std::move(shape);
    link.name = "测试路";
    return link;
}

TEST(WalkParse, TheCitysRepliesGiveTheModelTheirMakerMeant) {
    for (const std::string& name : WalkBusCaseNames("walk_")) {
        SCOPED_TRACE(name);
        const WalkBusCase c = LoadWalkBusCase(name);
        const Parsed p = parse(c.bytes);
        EXPECT_EQ(p.code, c.truth.at("returnCode").get<int>());
        ExpectWalkMatchesTruth(p.routes, p.request, c.truth);
    }
}

TEST(WalkParse, StepsAndAShapeOfDPlus2PointsFromDeltasOf32Units) {
    TestWalkLink link;
    link.letter = 'V';
    link.steps = {{{1000, 2000}, 2, 0, "从起点向东出发"}, {{1032, 2064}, 4, 39, ""}};
    link.length = 420;
    link.time = 300;
    // With 32 units a delta, x runs 1000, 1032, 936, 936 and y 2000, 2064, 2064, 2384. The end
    // (-7, 99) lies far from that last sum, which shows it is taken as sent and not added up.
    link.shape = {{1000, 2000}, {-7, 99}, {{1, 2}, {-3, 0}, {0, 10}}};
    link.name = "长安街";
    const Parsed p = parse(EncodeReply("", "", {{link}}));
    ASSERT_EQ(p.routes.size(), 1u);
    const WalkData& walk = p.routes[0];
    ASSERT_EQ(walk.iChildCnt, 2);
    ASSERT_EQ(walk.walkRouteDetailList.size(), 2u);
    const RouteDetailInfo& first = walk.walkRouteDetailList[0];
    EXPECT_EQ(first.iRouteType, 'W');  // every step of a walk link, whatever its letter
    EXPECT_EQ(first.routePos, GeoLocation(1000, 2000));
    EXPECT_EQ(first.usDirect, 2);
    EXPECT_EQ(first.usGuideCode, 0);
    EXPECT_EQ(first.strDetail, "从起点向东出发");
    EXPECT_EQ(walk.walkRouteDetailList[1].usGuideCode, 39);
    EXPECT_TRUE(walk.walkRouteDetailList[1].strDetail.empty());
    ASSERT_EQ(walk.walkRouteNoteList.size(), 1u);
    const std::vector<GeoLocation> expected = {
        {1000, 2000}, {1032, 2064}, {936, 2064}, {936, 2384}, {-7, 99}};
    ASSERT_EQ(walk.walkRouteNoteList[0].size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(walk.walkRouteNoteList[0][k].notePos, expected[k]) << k;
    EXPECT_EQ(walk.iWalkDistance, 420);
    EXPECT_EQ(walk.iTotalPlayTime, 5);
}

TEST(WalkParse, ALinkWithoutDeltasHasJustItsTwoEnds) {
    for (int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        // The last member sets the delta count apart from the empty delta list; -3 must read as no
        // deltas.
        TestShape shape{{5, 6}, {7, 8}, {}, count};
        const Parsed p = parse(EncodeReply("", "", {{walkLink(60, shape)}}));
        ASSERT_EQ(p.routes.size(), 1u);
        ASSERT_EQ(p.routes[0].walkRouteNoteList.size(), 1u);
        const std::vector<NoteInfo>& nodes = p.routes[0].walkRouteNoteList[0];
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(nodes[0].notePos, GeoLocation(5, 6));
        EXPECT_EQ(nodes[1].notePos, GeoLocation(7, 8));
    }
}

TEST(WalkParse, TheTotalTimeIsInWholeMinutesAndNeverBelowOne) {
    struct Case {
        std::vector<int32_t> seconds;
        int32_t minutes;
    };
    // Seconds are divided by 60 towards zero and a result of 0 becomes 1: 30 + 20 gives 0, so 1,
    // and 61 + 3000 gives 51. -60 stays -1, because just the zero is raised.
    const Case cases[] = {{{30, 20}, 1}, {{3600}, 60}, {{59}, 1},  {{0}, 1},    {{60}, 1},
                          {{119}, 1},    {{120}, 2},   {{-59}, 1}, {{-60}, -1}, {{61, 3000}, 51}};
    for (const Case& c : cases) {
        std::vector<TestLink> links;
        for (int32_t s : c.seconds) links.push_back(walkLink(s));
        const Parsed p = parse(EncodeReply("", "", {links}));
        ASSERT_EQ(p.routes.size(), 1u);
        EXPECT_EQ(p.routes[0].iTotalPlayTime, c.minutes)
            << c.seconds.size() << " links from " << c.seconds[0] << " s";
    }
}

TEST(WalkParse, ALetterOtherThanVOrWStandsAlone) {
    const Parsed p = parse(EncodeReply(
        "", "", {{walkLink(60), TestLetter{'X'}, walkLink(60, {}, 'V'), TestLetter{'B'}}, {walkLink(120)}}));
    // TestLetter writes no link body. Had the parser read one after X, the V link behind it and
    // the second route would be lost.
    ASSERT_EQ(p.routes.size(), 2u);
    EXPECT_EQ(p.routes[0].walkRouteNoteList.size(), 2u);
    EXPECT_EQ(p.routes[0].iChildCnt, 2);
    EXPECT_EQ(p.routes[0].iWalkDistance, 200);
    EXPECT_EQ(p.routes[1].iTotalPlayTime, 2);
}

TEST(WalkParse, TheDestinationTextsOfTheReplyReplaceTheRequestsOnlyWhenGiven) {
    RouteCalcInfo request;
    request.DestAddr = "旧地址";
    request.DestPtName = "旧名称";
    Parsed p = parse(EncodeReply("", "", {{walkLink(60)}}), request);
    EXPECT_EQ(p.request.DestAddr, "旧地址");
    EXPECT_EQ(p.request.DestPtName, "旧名称");
    // Starts again from the old texts, so the new ones can have come from this reply alone.
    p = parse(EncodeReply("北平市安和区迎宾大街", "同心茶餐厅", {{walkLink(60)}}), request);
    EXPECT_EQ(p.request.DestAddr, "北平市安和区迎宾大街");
    EXPECT_EQ(p.request.DestPtName, "同心茶餐厅");
}

TEST(WalkParse, ANonZeroReturnCodeOrNoRouteGivesNothing) {
    Parsed p = parse({5});
    EXPECT_EQ(p.code, 5);
    EXPECT_TRUE(p.routes.empty());
    // Code 0 with an empty list: the code alone does not tell a caller that there is a route.
    p = parse(EncodeReply("地址", "名称", {}));
    EXPECT_EQ(p.code, 0);
    EXPECT_TRUE(p.routes.empty());
    // With no first byte to take a code from, the parser reports -1 itself.
    p = parse({});
    EXPECT_EQ(p.code, -1);
    EXPECT_TRUE(p.routes.empty());
}

}  // namespace
}  // namespace guidetest
