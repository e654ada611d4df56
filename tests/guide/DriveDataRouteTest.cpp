// The route model's queries, on small models made by hand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "guide/route/DriveDataRoute.h"

namespace {

// Appends a guide point with the mark at the distance from the route start; returns it.
const routeGuideInfo& addGuide(DriveDataRoute& route, uint16_t mark, uint32_t toStart,
                               std::initializer_list<uint32_t> related = {}) {
    // The index is the list size before the push, so ulIndex equals the point's place in the list.
    // The expected indexes and the related indexes in the tests below count on that.
    routeGuideInfo guide;
    guide.ulIndex = static_cast<uint32_t>(route.m_RouteGuideInfoList.size());
    guide.usMark = mark;
    guide.ulToRouteStartDist = toStart;
    // -1 stands for "no such entry"; the road index is replaced below if the mark asks for names.
    guide.lRouteDetailIndex = guide.lAttrGuideIndex = -1;
    guide.arRelevancePosIndex = related;
    guide.iRelevancePosCnt = static_cast<int32_t>(related.size());
    guide.stPos = GeoLocation(static_cast<int32_t>(guide.ulIndex), 1);
    if (mark & kGuideMarkRoadName) {
        // The names go into their list at the index taken just before. The point's index is part
        // of the name, so a test can tell from "路2" that point 2 supplied it.
        guide.lAttrGuideIndex = static_cast<int32_t>(route.m_RouteRoadInfoList.size());
        route.m_RouteRoadInfoList.push_back({"路" + std::to_string(guide.ulIndex), "下一路"});
    }
    return route.m_RouteGuideInfoList.push_back(guide);
}

// Copies the kind's index list into a vector, which EXPECT_EQ can compare and print.
std::vector<uint32_t> kindList(const DriveDataRoute& route, int kind) {
    std::vector<uint32_t> out;
    for (uint32_t index : route.m_RouteGuidePosIndexList[kind]) out.push_back(index);
    return out;
}

// The marks are bits, so one point can be in several lists: point 0 has both and is in the voice
// and the detail list. Point 1, with no mark, is only in the list of everything.
TEST(DriveDataRoute, GuidePointsGoToTheListsOfTheirUseKinds) {
    DriveDataRoute route;
    addGuide(route, kGuideMarkVoice | kGuideMarkDetail, 100);
    addGuide(route, 0, 200);
    addGuide(route, kGuideMarkDetail, 300);
    route.MakeGuideInfoByUseKind(0);
    EXPECT_EQ(kindList(route, kUseKindVoice), std::vector<uint32_t>{0});
    EXPECT_EQ(kindList(route, kUseKindDetail), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(kindList(route, kUseKindAll), (std::vector<uint32_t>{0, 1, 2}));

    // More points, then classifying from 0 again, lists each point once.
    addGuide(route, kGuideMarkVoice, 400);
    route.MakeGuideInfoByUseKind(0);
    EXPECT_EQ(kindList(route, kUseKindVoice), (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(kindList(route, kUseKindAll), (std::vector<uint32_t>{0, 1, 2, 3}));
    // The predicate says no for kUseKindAll although that kind's list holds each point, so
    // membership in that list cannot be asked through it.
    EXPECT_FALSE(
        DriveDataRoute::IsGuidePosSameKind_routGuideInfo(kUseKindAll, route.m_RouteGuideInfoList[0]));
}

TEST(DriveDataRoute, ANodeByItsRunningIndexOverAllLists) {
    DriveDataRoute route;
    // With -1 as the list, the index runs on from one list into the next. The first list holds 3
    // nodes, so running index 4 is entry 4 - 3 = 1 of the second, (2, 2), and 7 is one past the
    // end.
    route.m_RouteNodeInfoList.push_back({{{1, 1}}, {{1, 2}}, {{1, 3}}});
    route.m_RouteNodeInfoList.push_back({{{2, 1}}, {{2, 2}}, {{2, 3}}, {{2, 4}}});
    ASSERT_NE(route.GetRouteOneNodeInfo_nodeIndex(-1, 4), nullptr);
    EXPECT_EQ(route.GetRouteOneNodeInfo_nodeIndex(-1, 4)->notePos, GeoLocation(2, 2));
    EXPECT_EQ(route.GetRouteOneNodeInfo_nodeIndex(-1, 7), nullptr);
    // With a list given, the second argument counts inside that list only.
    EXPECT_EQ(route.GetRouteOneNodeInfo_nodeIndex(1, 3)->notePos, GeoLocation(2, 4));
    EXPECT_EQ(route.GetRouteOneNodeInfo_nodeIndex(2, 0), nullptr);
    EXPECT_EQ(route.GetRouteOneNodeInfo_nodeIndex(0, -1), nullptr);
    EXPECT_EQ(route.nodeCount(), 7u);
}

// curGuidePos gives a place in the kind's own list, not a guide point index. The voice list here
// is {0, 2}, so voice position 1 means guide point 2.
TEST(DriveDataRoute, TheCurrentGuidePointFollowsTheVehicle) {
    DriveDataRoute route;
    addGuide(route, kGuideMarkVoice, 100);
    addGuide(route, 0, 250);
    addGuide(route, kGuideMarkVoice, 400);
    route.MakeGuideInfoByUseKind(0);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), DriveDataRoute::kNoCurrentEntry);

    EXPECT_EQ(route.UpDateCurGuidePosInfo(0), 1);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), 0);
    // At 120 m the point at 100 m is behind, and the next ones are 250 m for the full list and 400
    // m for the voice list.
    route.UpDateCurGuidePosInfo(120);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), 1);
    EXPECT_EQ(route.curGuidePos(kUseKindVoice), 1);
    EXPECT_EQ(route.curGuidePos(kUseKindDetail), 0) << "a kind without points stays at 0";
    // A point stays current while the vehicle is exactly at it; one metre more passes it.
    route.UpDateCurGuidePosInfo(400);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), 2);
    // Past the last point of a kind: -1, and it stays -1.
    route.UpDateCurGuidePosInfo(401);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), -1);
    // Going back to the start does not revive a finished kind. It takes ClearRouteGuideInfo,
    // below, to leave the -1 state.
    route.UpDateCurGuidePosInfo(0);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), -1);

    route.ClearRouteGuideInfo();
    EXPECT_EQ(route.curGuidePos(kUseKindAll), DriveDataRoute::kNoCurrentEntry);
    // Before the last point, a distance beyond every point leaves the position as it was.
    route.UpDateCurGuidePosInfo(0);
    route.UpDateCurGuidePosInfo(5000);
    EXPECT_EQ(route.curGuidePos(kUseKindAll), 0);
}

TEST(DriveDataRoute, DetailStepsCarryTheirPointsPositionAndCode) {
    DriveDataRoute route;
    for (int k = 0; k < 3; ++k) {
        routeGuideInfo guide;
        guide.ulIndex = static_cast<uint32_t>(k);
        guide.usMark = kGuideMarkDetail;
        guide.usGuideCode = static_cast<uint16_t>(39 + k);
        guide.stPos = GeoLocation(k, k);
        // The third point names no step although a third step is put into the list. The expected
        // count of 2 therefore comes from walking the points, not from the size of the step list.
        guide.lRouteDetailIndex = k == 2 ? -1 : k;
        route.m_RouteGuideInfoList.push_back(guide);
        DriveRouteDetailInfo step;
        step.iIndex = k;
        step.acDetailStr = "步骤" + std::to_string(k);
        route.m_RouteDetailInfoList.push_back(step);
    }
    route.MakeGuideInfoByUseKind(0);
    const std::vector<DriveRouteDetailInfo> steps = route.GetRouteDetailInfo();
    ASSERT_EQ(steps.size(), 2u) << "the walk stops at the point without a step";
    EXPECT_EQ(steps[1].acDetailStr, "步骤1");
    EXPECT_EQ(steps[1].stPos, GeoLocation(1, 1));
    EXPECT_EQ(steps[1].usGuideCode, 40);
    // GetRouteDetailInfo fills position and code into copies, so a caller can change what it gets
    // without touching the shared route.
    EXPECT_EQ(route.m_RouteDetailInfoList[1].usGuideCode, 0) << "the route's own steps are not changed";

    // When the first detail point already has no step, the walk ends at once and the answer is an
    // empty list.
    DriveDataRoute firstWithout;
    routeGuideInfo guide;
    guide.usMark = kGuideMarkDetail;
    guide.lRouteDetailIndex = -1;
    firstWithout.m_RouteGuideInfoList.push_back(guide);
    firstWithout.MakeGuideInfoByUseKind(0);
    EXPECT_TRUE(firstWithout.GetRouteDetailInfo().empty());
}

TEST(DriveDataRoute, RoadNamesOfTheCurrentPointOrTheNextThatHasThem) {
    DriveDataRoute route;
    // No position has been set yet at the first query, and point 0 has no names itself. The names
    // of point 2 are still found, here with the position at kNoCurrentEntry.
    addGuide(route, 0, 100, {2});
    addGuide(route, 0, 200);
    addGuide(route, kGuideMarkRoadName, 300);
    route.MakeGuideInfoByUseKind(0);
    ASSERT_NE(route.getCurRoadInfo(), nullptr);
    EXPECT_EQ(route.getCurRoadInfo()->acCurRoadName, "路2");

    // From the first point on, the walk reaches its related point with names.
    DriveDataRoute related;
    addGuide(related, 0, 50, {1});
    addGuide(related, kGuideMarkRoadName, 60);
    related.MakeGuideInfoByUseKind(0);
    // Makes point 0 the current one, so that the search starts from a real position and not from
    // kNoCurrentEntry.
    related.UpDateCurGuidePosInfo(0);
    EXPECT_EQ(related.getCurRoadInfo()->acCurRoadName, "路1");

    DriveDataRoute none;
    // A related point alone is not enough: point 1 exists but has no names either, so the caller
    // gets null and has to check for it, as with an empty route.
    addGuide(none, 0, 50, {1});
    addGuide(none, 0, 60);
    none.MakeGuideInfoByUseKind(0);
    EXPECT_EQ(none.getCurRoadInfo(), nullptr);
    EXPECT_EQ(DriveDataRoute().getCurRoadInfo(), nullptr);
}

}  // namespace
