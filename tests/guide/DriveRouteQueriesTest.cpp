// The drive route control's queries and guidance's bookkeeping, on a route of the
// sample city's maker and on small models made by hand; no server.
#include <gtest/gtest.h>

#include "RouteReplyFiles.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/parse/DriveParse.h"
#include "guide/server/RGServer.h"

namespace guidetest {
namespace {

// The control is one object shared by all tests of the process, so TearDown empties its routes and
// puts back a default rest record. A test here starts without a route unless it installs one.
class DriveRouteQueries : public ::testing::Test {
  protected:
    void TearDown() override {
        control().ClearAllRouteInfo();
        control().setRouteRestInfo(RouteRestInfo());
    }
    static DriveRouteControl& control() { return DriveRouteControl::Instance(); }

    // The maker's route, parsed whole and made the current route under key 1.
    std::shared_ptr<DriveDataRoute> current(const std::string& name) {
        // The recording host receives the model from the parser, which gets the whole reply as one
        // piece. The checks are EXPECT because a function that returns a value cannot use ASSERT;
        // a caller that dereferences the result therefore has to test it first.
        const RouteCase reply = LoadRouteCase(name);
        RecordingHost host;
        DriveParse parser(&host);
        FeedInPieces(parser, reply.bytes, {reply.bytes.size()});
        EXPECT_TRUE(control().setDriveRouteData_routeData(1, host.stored));
        EXPECT_TRUE(control().SelectDriveRoute(1));
        return host.stored;
    }

    // A model of n guide points 100 m apart, each with a link of two nodes.
    static std::shared_ptr<DriveDataRoute> handMade(int n) {
        auto route = DriveDataRoute::Instance();
        for (int i = 0; i < n; ++i) {
            routeGuideInfo guide;
            guide.ulIndex = guide.ulInLinkIndex = static_cast<uint32_t>(i);
            // Point i lies 100 * (i + 1) metres from the start, so point 0 is at 100 m, point 3 at
            // 400 m and point 4 at 500 m. The panel cases below depend on these distances.
            guide.ulToRouteStartDist = 100u * static_cast<uint32_t>(i + 1);
            // An index of -1 says that the point has no panel, broadened map or voice record.
            guide.lSimpleGuideIndex = guide.lBroadenMapIndex = guide.lVoiceGuideIndex = -1;
            routeLinkInfo link;
            link.usIndex = guide.ulIndex;
            // Each link has two nodes of its own in the node list, so link i begins at node 2 * i.
            link.usNodeStartIndex = 2u * guide.ulIndex;
            route->m_RouteNodeInfoList.push_back({{{i, 0}}, {{i, 1}}});
            route->m_RouteLinkInfoList.push_back(link);
            route->m_RouteGuideInfoList.push_back(guide);
        }
        return route;
    }
    // Changes the guide point by reference and stores the panel in the model, so it must run
    // before the point is copied into the model's list. Every entry gets 500 as the distance below
    // which it is shown.
    static void givePanel(DriveDataRoute& route, routeGuideInfo& guide, std::vector<int> codes) {
        SimpleGuideInfo panel;
        for (int code : codes) panel.arSimpleGuideBaseInfoList.push_back({code, 500, 0, ""});
        guide.usMark |= kGuideMarkSimpleGuide;
        // Taken before the push, the list's size is the index the new panel will have. The index
        // and the mark bit are set together.
        guide.lSimpleGuideIndex = static_cast<int32_t>(route.m_SimleGuideInfoList.size());
        route.m_SimleGuideInfoList.push_back(panel);
    }
};

TEST_F(DriveRouteQueries, RoutesAreKeptUnderKeysOneToThree) {
    auto route = DriveDataRoute::Instance();
    // The key is checked before anything is stored: a good model is still refused under 0, 4 or
    // -1.
    for (int key : {0, 4, -1}) EXPECT_FALSE(control().setDriveRouteData_routeData(key, route)) << key;
    EXPECT_FALSE(control().SelectDriveRoute(2)) << "no model under 2";
    EXPECT_TRUE(control().setDriveRouteData_routeData(2, route));
    EXPECT_TRUE(control().SelectDriveRoute(2));
    EXPECT_EQ(control().getRouteData(), route);
    EXPECT_EQ(control().getRouteData(2), route);
    EXPECT_EQ(control().getRouteCount(), 1u);
    // An id that is not in the request list counts as cancelled.
    EXPECT_TRUE(control().RouteCalcIsCancel(control().getCurRequestID())) << "an empty list";
}

TEST_F(DriveRouteQueries, WithoutARouteEveryQueryAnswersNothing) {
    DriveRouteControl& c = control();
    EXPECT_EQ(c.GetAllRouteInfo(), nullptr);
    EXPECT_EQ(c.GetRouteDetailCnt(), 0);
    EXPECT_TRUE(c.GetRouteDetailInfo().empty());
    EXPECT_EQ(c.getRouteNodeList(-1), nullptr);
    EXPECT_EQ(c.getNodeInfoCount(), 0);
    EXPECT_EQ(c.GetRouteLinkCnts(), 0);
    EXPECT_EQ(c.GetRouteGuidePosCntsByUserKind_useKind(-1, kUseKindAll), -1);
    EXPECT_EQ(c.getNodeIndexByGuidePosIndex(0), -1);
    EXPECT_EQ(c.GetCurGuidePosIndex(kUseKindAll), -1);
    EXPECT_FALSE(c.GetCurRouteGuidePosInfo(kUseKindAll));
    EXPECT_EQ(c.GetRouteDestInfo(), nullptr);
    EXPECT_FALSE(c.getCurRoadInfo());
    EXPECT_EQ(c.GetSimpleGuideState(0), -1);
    // The two getters whose names differ only in the first letter answer differently when there is
    // nothing to tell: this one gives 0, the next one -1. Callers cannot swap them.
    EXPECT_EQ(c.GetSimpleGuideRestDist(0), 0);
    EXPECT_EQ(c.getSimpleGuideRestDist(0), -1);
    EXPECT_EQ(c.getNormalSimpleGuideType(), -1);
    EXPECT_EQ(c.SetFirstSimpleGuideState(), -1);
    EXPECT_FALSE(c.SetSimpleGuideState_simpleGuideType(1, 0));
    EXPECT_EQ(RGServer::getDriveSimpleGuideState(0), 0);
}

TEST_F(DriveRouteQueries, GuidePointsNodesAndIndexesOfAMakersRoute) {
    auto route = current("highway_exit");
    ASSERT_TRUE(route);
    DriveRouteControl& c = control();
    const int points = c.GetRouteGuidePosCntsByUserKind_useKind(-1, kUseKindAll);
    ASSERT_GT(points, 2);
    EXPECT_EQ(c.getNodeIndexByGuidePosIndex(points - 1), static_cast<int>(route->nodeCount()) - 1);
    // A guide point is placed at the node where the following link begins: point 0 gives the start
    // node of link 1. The last point has no following link and gives the last node of the route.
    EXPECT_EQ(c.getNodeIndexByGuidePosIndex(0), static_cast<int>(route->m_RouteLinkInfoList[1].usNodeStartIndex));
    // The nearest indexes outside the valid range 0 to points - 1, one at each end.
    for (int n : {-1, points}) {
        EXPECT_EQ(c.getNodeIndexByGuidePosIndex(n), -1);
        EXPECT_EQ(c.GetRouteGuideOnePosByUserKind_guideIndex_useKind(-1, n, kUseKindAll), nullptr);
        EXPECT_EQ(c.GetBroadenMapInfo(n), nullptr);
        EXPECT_EQ(c.GetVoiceGuideInfo(n), nullptr);
        EXPECT_FALSE(c.GetSimpleGuideInfo(n));
    }
    EXPECT_EQ(c.GetRouteWarnIconInfo(-1), nullptr);
    EXPECT_EQ(c.GetRouteWarnIconInfo(static_cast<int>(route->m_WarnIconGuideInfoList.size())), nullptr);
    // Compares addresses: the answer refers to the record inside the model and is not a copy of
    // it.
    EXPECT_EQ(c.GetRouteDestInfo().get(), &route->m_RouteGuideInfoList.back());
    EXPECT_EQ(c.GetRouteDetailCnt(), static_cast<int>(route->m_RouteGuidePosIndexList[kUseKindDetail].size()));

    // A panel copy carries its point's distance; broadened maps hand out their links.
    for (int n = 0; n < points; ++n) {
        const routeGuideInfo& guide = route->m_RouteGuideInfoList[static_cast<size_t>(n)];
        if (auto panel = c.GetSimpleGuideInfo(n)) {
            EXPECT_EQ(panel->ulToStartDist, guide.ulToRouteStartDist);
        }
        if (auto map = c.GetBroadenMapInfo(n)) {
            EXPECT_EQ(c.getBroadenMapNodeList(n).size(), static_cast<size_t>(map->iLinkCnt));
        }
    }

    // Guidance's place on the route: the copy names its position in the use-kind list.
    c.UpdateCurGuidePosInfo(route->m_RouteGuideInfoList[1].ulToRouteStartDist);
    const auto now = c.GetCurRouteGuidePosInfo(kUseKindAll);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->ulIndex, 1u);
    EXPECT_EQ(c.GetCurGuidePosIndex(kUseKindAll), 1);
    EXPECT_EQ(c.GetCurGuidePosIndex(7), -1);

    // A reader keeps what it holds when the route is dropped.
    auto nodes = c.getRouteNodeList(-1);
    c.ClearAllRouteInfo();
    // Drops the test's own reference after the control has dropped its one, so the node list can
    // stay readable only through what the reader holds.
    route.reset();
    ASSERT_TRUE(nodes);
    EXPECT_GT(nodes->size(), 0u);
    EXPECT_EQ(c.getRouteNodeList(-1), nullptr);
}

TEST_F(DriveRouteQueries, PanelStatesOfSixKinds) {
    // The states need a current route: without one, setting a state is refused even for a valid
    // kind.
    control().setDriveRouteData_routeData(1, handMade(2));
    control().SelectDriveRoute(1);
    DriveRouteControl& c = control();
    // Valid kinds are 0 to 5. For the kinds just outside, the setters answer false and each getter
    // gives its own value for "nothing": -1, 0 and -1.
    for (int kind : {-1, 6}) {
        EXPECT_FALSE(c.SetSimpleGuideState_simpleGuideType(1, kind));
        EXPECT_EQ(c.GetSimpleGuideState(kind), -1);
        EXPECT_FALSE(c.SetSimpleGuideRestDist_simpleType(5, kind));
        EXPECT_EQ(c.GetSimpleGuideRestDist(kind), 0);
        EXPECT_EQ(c.getSimpleGuideRestDist(kind), -1);
    }
    EXPECT_TRUE(c.SetSimpleGuideState_simpleGuideType(2, 5));
    EXPECT_EQ(RGServer::getDriveSimpleGuideState(5), 0) << "only state 1 reads as 1";
    EXPECT_TRUE(c.SetSimpleGuideState_simpleGuideType(1, 5));
    EXPECT_EQ(RGServer::getDriveSimpleGuideState(5), 1);
    EXPECT_TRUE(c.ClearSimpleGuideState());
    EXPECT_EQ(c.GetSimpleGuideState(5), 0);
}

// The panel starts on the first point with a manoeuvre entry when that entry is due at the
// start, as the first step shows it; otherwise on the first guide point, which the steps
// show until the entry comes due.
TEST_F(DriveRouteQueries, FirstPanelStateIsWhatTheFirstStepShows) {
    struct Case {
        const char* what;
        int panelAt;      // the point given panel entries (shown below 500 m)
        int relatedFrom;  // -1, or a point without panel data related to panelAt
        int expectedPoint;
        int expectedCode;
    };
    // An entry is due when its point is nearer than 500 m. Point 3 at 400 m is due, so its code 39
    // is shown; point 4 at 500 m is not below the limit, so the panel falls back to point 0 and
    // its guide code 7. Among the entries 240, 253, 39 and 40 the first two are passed over, and
    // 39 is taken because it comes before 40.
    const Case cases[] = {
        {"an entry due at the start", 3, -1, 3, 39},
        {"an entry due at the start, through a related point", 3, 1, 3, 39},
        {"the first point's own entry", 0, -1, 0, 39},
        {"an entry due only on the way: the nearer first point", 4, -1, 0, 7},
        {"no entry at all: the first point", -1, -1, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto route = handMade(6);
        // Points are records already added: rebuild them with the panel and relation set.
        auto made = DriveDataRoute::Instance();
        for (size_t i = 0; i < route->m_RouteGuideInfoList.size(); ++i) {
            routeGuideInfo guide = route->m_RouteGuideInfoList[i];
            if (i == 0) guide.usGuideCode = 7;
            if (static_cast<int>(i) == c.panelAt) givePanel(*made, guide, {240, 253, 39, 40});
            // The related point has no panel of its own; it only refers to panelAt by index. The
            // expected distance is still that of panelAt, not of the point that led there.
            if (static_cast<int>(i) == c.relatedFrom) guide.arRelevancePosIndex = {static_cast<uint32_t>(c.panelAt)};
            made->m_RouteGuideInfoList.push_back(guide);
        }
        // Runs after the last point is added and before the model goes to the control. Only guide
        // points and panels were carried over; starting the panel needs no nodes or links.
        made->MakeGuideInfoByUseKind(0);
        control().setDriveRouteData_routeData(1, made);
        control().SelectDriveRoute(1);
        EXPECT_EQ(control().SetFirstSimpleGuideState(), 0);
        EXPECT_EQ(control().getNormalSimpleGuideType(), c.expectedCode);
        // Nothing has been driven yet, so the rest distance is the point's whole distance from the
        // start: 400 m in the first case, 100 m in the fallback cases.
        EXPECT_EQ(control().GetSimpleGuideRestDist(0),
                  static_cast<int>(made->m_RouteGuideInfoList[static_cast<size_t>(c.expectedPoint)].ulToRouteStartDist));
    }
}

TEST_F(DriveRouteQueries, RestartOfASimulatedDriveRenewsTheRestAndTheFlags) {
    auto route = current("short");
    // Raised first, so that the check below shows the reset lowering it. The rest record then
    // covers the whole route, in length and in time.
    control().setReRouteFlag(true);
    control().ResetRouteGuideInfo(3);
    const RouteRestInfo rest = control().getRouteRestInfo();
    EXPECT_TRUE(rest.stDest.bValidFlag);
    EXPECT_EQ(rest.stDest.ulRestDist, route->m_AllRouteInfo.ulTotalLen);
    EXPECT_EQ(rest.stDest.ulRestTime, route->m_AllRouteInfo.ulCostTime);
    EXPECT_FALSE(control().getReRouteFlag());
    EXPECT_FALSE(control().getRouteValiableFlag());
    EXPECT_EQ(control().GetCurGuidePosIndex(kUseKindAll), -1) << "no current point before the first update";
}

}  // namespace
}  // namespace guidetest
