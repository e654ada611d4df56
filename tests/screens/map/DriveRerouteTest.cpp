// Real guidance through a reroute that the reference server holds or fails, along the log
// that leaves its route, on both heights: the stop button shows and ends guidance while the
// reroute waits and its late answer changes nothing; an overview open when the reroute starts
// gives way to the map following the car, and the overview button is greyed and inert from
// the reroute's start to its outcome, between its attempts too; a reroute that gives up says
// why and leaves its destination in the planner, one tap from its route, 驾车 selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "DriveServerCase.h"
#include "engine/os/Tuning.h"
#include "engine/sound/SoundManager.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "map/control/BMKMapControl.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/ui/Button.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"
#include "userdata/store/UserDataInfo.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;

constexpr const char* kRerouted = "路线重新规划";
constexpr const char* kDestinationName = "西单";  // as the cases plan it

// The log's route planned, the prompts recorded.
template <class Param>
class DriveRerouteCase : public OnBothHeights<DriveServerCase, Param> {
  protected:
    void SetUp() override {
        OnBothHeights<DriveServerCase, Param>::SetUp();
        RG_SoundManage::setSinkForTest([this](const tagSM_SoundData_t& request) {
            std::lock_guard<std::mutex> g(lock_);
            prompts_.emplace_back(request.acText);
            return 0;
        });
        log_ = detourLog();
        ASSERT_TRUE(log_.valid);
        ASSERT_NO_FATAL_FAILURE(this->planDriveBetween(log_.start, log_.dest, 1));
        // The road network along all of the log in matching's cache first: it comes on the
        // route channel, which a case may hold.
        this->replayLog(kDetourLog, [] {}, [] { return false; });
        ASSERT_GT(this->fixes_, log_.leavesAfter);
    }
    void TearDown() override {
        OnBothHeights<DriveServerCase, Param>::TearDown();
        RG_SoundManage::setSinkForTest(nullptr);
        pellox::tuning::reset();
    }
    std::vector<std::string> prompts() {
        std::lock_guard<std::mutex> g(lock_);
        return prompts_;
    }
    // Guidance has left the route and has not got a new one (nor given up).
    static bool rerouteUnderWay() { return !RGServer::getDriveIsStartGuide() && RGServer::getDriveGuidanceRuns(); }
    // ... and its request reached the server.
    static bool rerouting() { return received(kDriveCode).size() > 1 && rerouteUnderWay(); }

    // The overview of the rest of the route, opened while the car is on its first route.
    void openOverviewBeforeTheReroute(Cell_D_FUGuide& guide, bool& opened) {
        if (opened || !RGServer::getDriveIsStartGuide() || !this->button("m_thumbnailBtn").isEnabled()) return;
        ASSERT_TRUE(this->h->tap(this->button("m_thumbnailBtn")));
        ASSERT_TRUE(guide.m_bIsThumbnail);
        opened = true;
    }
    // What the steps of a reroute found of the map and the overview button: the map
    // following the car, the button greyed as outside the overview, and neither a tap on it
    // nor its action opening the overview of the route left behind.
    struct OverviewSeen {
        int steps = 0, inPauses = 0, live = 0, openedByTap = 0, openedByAction = 0, notFollowing = 0;
    };
    void checkOverviewInert(Cell_D_FUGuide& guide, OverviewSeen& seen) {
        ++seen.steps;
        if (DriveRouteControl::Instance().reroutePending()) ++seen.inPauses;
        ui::Button& overview = this->button("m_thumbnailBtn");
        if (overview.isEnabled()) ++seen.live;
        if (guide.m_bIsThumbnail || (MapInterface::getMapViewState() & kMapViewModeMask) != kMapViewFollow ||
            !this->shows("m_thumbnailBtn", "guide_thumbnail_disable.png"))
            ++seen.notFollowing;
        const bool shown = guide.m_bIsThumbnail;
        this->h->tap(overview);
        if (guide.m_bIsThumbnail != shown) {
            ++seen.openedByTap;
            this->h->tap(overview);  // back, to see the next step as the user left it
        }
        // A tap that comes before the screen was told of the reroute.
        guide.dealThumbnail();
        if (guide.m_bIsThumbnail != shown) {
            ++seen.openedByAction;
            guide.dealThumbnail();
        }
    }
    static void expectInertThroughout(const OverviewSeen& seen) {
        EXPECT_GT(seen.inPauses, 0) << "steps in the pauses between attempts";
        EXPECT_EQ(seen.live, 0) << "of " << seen.steps << " steps of the reroute (" << seen.inPauses << " in pauses)";
        EXPECT_EQ(seen.openedByTap, 0) << "of " << seen.steps << " steps";
        EXPECT_EQ(seen.openedByAction, 0) << "of " << seen.steps << " steps";
        EXPECT_EQ(seen.notFollowing, 0) << "of " << seen.steps << " steps on the overview, or off the car";
    }

    DetourLog log_;

  private:
    std::mutex lock_;
    std::vector<std::string> prompts_;
};

// The stop button while the server holds the reroute, with the map following the car or on
// the overview of the rest of the route.
class DriveHeldRerouteTest : public DriveRerouteCase<std::tuple<bool, bool>> {
  protected:
    bool tall() const override { return std::get<0>(GetParam()); }
    bool overview() const { return std::get<1>(GetParam()); }
};

TEST_P(DriveHeldRerouteTest, StopShowsWhileTheRerouteIsHeldEndsGuidanceAndItsLateAnswerChangesNothing) {
    const std::shared_ptr<DriveDataRoute> planned = DriveRouteControl::Instance().getRouteData();
    // The reroute waits for its answer however slowly the case runs.
    pellox::tuning::override("guide.drive.reply", 120000);
    ASSERT_TRUE(server().hold(true));
    routeMayBeHeld_ = true;
    bool stopped = false;
    size_t heldSeconds = 0;
    const auto each = [&] {
        auto* guide = top<Cell_D_FUGuide>();
        if (!guide || stopped) return;
        if (overview() && !guide->m_bIsThumbnail && RGServer::getDriveIsStartGuide() &&
            button("m_thumbnailBtn").isEnabled()) {
            ASSERT_TRUE(h->tap(button("m_thumbnailBtn")));
            h->advance(1000);
        }
        if (!rerouting()) return;
        // The stop button stays through the wait, whatever else no route leaves out; the
        // route left behind is no rest of the route to show.
        EXPECT_FALSE(guide->m_bIsThumbnail) << "second " << heldSeconds << " of the wait";
        expectFollowing("second " + std::to_string(heldSeconds) + " of the wait");
        EXPECT_FALSE(button("m_thumbnailBtn").isEnabled()) << "no route to show the rest of";
        ui::Button& stop = button("m_stopGuideBtn");
        EXPECT_FALSE(stop.isHidden()) << "second " << heldSeconds << " of the wait";
        EXPECT_NE(h->findByText("停止"), nullptr);
        // A few seconds of the wait, the car driving on, then the stop.
        if (++heldSeconds < 5) return;
        ASSERT_TRUE(h->tap(stop));
        ASSERT_TRUE(h->answer(0));  // "是"
        h->advance(ui::kNavigationTransitionMs + 50);
        stopped = true;
    };
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, [&] { return stopped || HasFatalFailure(); }, each))
        << received(kDriveCode).size() << " route requests, held " << routeRequestHeld();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(navi_->viewControllers(), (ui::NavigationController::Stack{bottom_}));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_FALSE(RGServer::getDriveGuidanceRuns());

    // The server answers the reroute now: the answer comes back to a request cancelled.
    routeMayBeHeld_ = false;
    ASSERT_TRUE(server().hold(false));
    ASSERT_TRUE(h->waitUntil([] { return chainIdle(); }, 30000));
    h->settle();
    EXPECT_EQ(DriveRouteControl::Instance().getCalcRequesInfo().usReturnCode, RouteRequest::kCancelled);
    EXPECT_EQ(received(kDriveCode).size(), 2u) << "one reroute, never sent again";
    EXPECT_FALSE(RGServer::getDriveIsStartGuide()) << "guidance not started again";
    EXPECT_FALSE(RGServer::getDriveGuidanceRuns());
    EXPECT_EQ(DriveRouteControl::Instance().getRouteData(), planned) << "the planned route kept as it was";
    EXPECT_FALSE(RGGraphicDataControl::Instance().getRouteDispState(Cell_Map_D_Base::kRouteDrive)) << "not drawn";
    for (const std::string& prompt : prompts()) EXPECT_NE(prompt, kRerouted);
    EXPECT_NE(toastText(), "算路成功");
    EXPECT_EQ(navi_->viewControllers(), (ui::NavigationController::Stack{bottom_}));
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveHeldRerouteTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "Tall" : "Points480") +
                                    (std::get<1>(info.param) ? "Overview" : "Following");
                         });

// How every attempt of the reroute fails, and what the user is told when it gives up.
struct RerouteFailure {
    const char* name;
    const char* toast;
};
const RerouteFailure kRerouteFailures[] = {
    {"NoAnswer", "网络错误"},            // each attempt times out
    {"Refused", "网络错误"},             // the server answers with an error status
    {"Cut", "网络错误"},                 // the connection cut in the middle of each reply
    {"NoRoute", "系统未找到合适路线"},  // replies that hold no route
    {"Stopped", "网络错误"},             // the route channel's server is down
};

std::string failureCaseName(const ::testing::TestParamInfo<std::tuple<bool, RerouteFailure>>& info) {
    return std::string(std::get<0>(info.param) ? "Tall" : "Points480") + std::get<1>(info.param).name;
}

class DriveFailedRerouteTest : public DriveRerouteCase<std::tuple<bool, RerouteFailure>> {
  protected:
    bool tall() const override { return std::get<0>(GetParam()); }
    const RerouteFailure& failure() const { return std::get<1>(GetParam()); }
    void TearDown() override {
        mend();
        DriveRerouteCase::TearDown();
    }
    void failEveryRequest() {
        const std::string kind = failure().name;
        nlohmann::json cmd = {{"code", kDriveCode}, {"count", -1}};
        if (kind == "NoAnswer") {
            pellox::tuning::override("guide.drive.reply", 1000);
            routeMayBeHeld_ = true;
            ASSERT_TRUE(server().hold(true));
            return;
        }
        if (kind == "Stopped") {
            // Each connection refused at once, not after the pause of a second try.
            pellox::tuning::override("net.connect.retry", 10);
            ASSERT_TRUE(routeChannel(false));
            return;
        }
        if (kind == "Refused") {
            cmd.update({{"cmd", "status"}, {"status", 500}});
        } else if (kind == "Cut") {
            cmd.update({{"cmd", "service"}, {"drop_after", 40}});
        } else {
            cmd.update({{"cmd", "service"}, {"no_route", true}});
        }
        ASSERT_TRUE(server().command(cmd).value("ok", false));
    }
    // An attempt that gets no answer fails at its time-out, in real time: the drive waits
    // for it, so that every attempt fails about where the car left the route.
    void attemptDone() {
        EXPECT_TRUE(h->waitUntil(
            [] { return DriveRouteControl::Instance().getRouteCalcState() == DriveRouteControl::kCalcIdle; }, 30000));
    }
    // The server answers again, as it did before the failures.
    void mend() {
        routeMayBeHeld_ = false;
        EXPECT_TRUE(server().hold(false));
        EXPECT_TRUE(routeChannel(true));
        EXPECT_TRUE(server().clear());
    }
    bool routeChannel(bool on) {
        return server().command({{"cmd", "server"}, {"channel", "rrp"}, {"on", on}}).value("ok", false);
    }
};

TEST_P(DriveFailedRerouteTest, AfterThreeFailedAttemptsGuidanceEndsSayingWhyWithItsDestinationInThePlanner) {
    ASSERT_NO_FATAL_FAILURE(failEveryRequest());
    bool shownThroughout = true, opened = false;
    OverviewSeen overview;
    const auto ended = [&] { return UILib_UIDef::getGuideState() == 0; };
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, ended, [&] {
        auto* guide = top<Cell_D_FUGuide>();
        if (!guide) return;
        ASSERT_NO_FATAL_FAILURE(openOverviewBeforeTheReroute(*guide, opened));
        if (!rerouteUnderWay()) return;
        shownThroughout &= !button("m_stopGuideBtn").isHidden();
        checkOverviewInert(*guide, overview);
        attemptDone();
    })) << received(kDriveCode).size() << " route requests";
    EXPECT_GT(fixes_, log_.leavesAfter) << "guided until the car left the route";
    EXPECT_TRUE(shownThroughout) << "the stop button through the attempts";
    expectInertThroughout(overview);
    const bool reached = std::string(failure().name) != "Stopped";
    EXPECT_EQ(received(kDriveCode).size(), 1u + (reached ? DriveRouteControl::kReRouteTries : 0))
        << "the planned route, each attempt once";
    EXPECT_EQ(toastText(), failure().toast);
    EXPECT_FALSE(RGServer::getDriveGuidanceRuns());
    EXPECT_FALSE(RGServer::getDriveIsStartGuide());
    const std::vector<std::string> spoken = prompts();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "路线重新规划失败"), 1);

    // The planner over the main map, from the car to the destination.
    mend();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_EQ(navi_->viewControllers().size(), 2u);
    EXPECT_EQ(navi_->viewControllers()[0], bottom_);
    auto* planner = top<Cell_Src_Route_Calc_Edit>();
    ASSERT_NE(planner, nullptr);
    EXPECT_NE(h->findByText("我的位置"), nullptr);
    EXPECT_NE(h->findByText(kDestinationName), nullptr);
    // The mode guidance was asked in, as the planner shows it whichever way it opens.
    for (const char* mode : {"calcDriveBtn", "calcWalkBtn", "calcBusBtn"})
        EXPECT_EQ(button(mode).isSelected(), std::string(mode) == "calcDriveBtn") << mode;
    LocationOut car;
    RoadMatchingService::getUFOLocationInfo(&car);

    // One tap: the route from there.
    ASSERT_TRUE(h->tap(button("calcDriveBtn")));
    ASSERT_TRUE(h->waitUntil([&] { return top<Cell_Map_AllRouteView>() != nullptr; }, 30000)) << toastText();
    const std::vector<std::string> asked = received(kDriveCode);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(field(asked[0], "goal_x"), std::to_string(log_.dest.longitude));
    EXPECT_EQ(field(asked[0], "goal_y"), std::to_string(log_.dest.latitude));
    EXPECT_EQ(field(asked[0], "start_x"), std::to_string(car.longitude));
    EXPECT_EQ(field(asked[0], "start_y"), std::to_string(car.latitude));
    EXPECT_EQ(field(asked[0], "reroute"), "0");
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveFailedRerouteTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kRerouteFailures)),
                         failureCaseName);

// The first attempts fail as the row says and the last one gets a route: the map follows
// the car from the overview open before, the overview button stays greyed and inert up to
// the new route, then opens the overview of it.
class DriveRecoveredRerouteTest : public DriveFailedRerouteTest {};

TEST_P(DriveRecoveredRerouteTest, TheOverviewButtonIsGreyedAndInertUpToTheNewRouteThenOpensIt) {
    const std::shared_ptr<DriveDataRoute> planned = DriveRouteControl::Instance().getRouteData();
    ASSERT_NO_FATAL_FAILURE(failEveryRequest());
    OverviewSeen overview;
    bool mended = false, onNewRoute = false, opened = false;
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, [&] { return onNewRoute; }, [&] {
        auto* guide = top<Cell_D_FUGuide>();
        if (!guide) return;
        ASSERT_NO_FATAL_FAILURE(openOverviewBeforeTheReroute(*guide, opened));
        if (mended && RGServer::getDriveIsStartGuide()) {
            // Looked at as the car drives on: after the drive the receiver is gone, and the
            // button greys for want of a position.
            onNewRoute = true;
            EXPECT_NE(DriveRouteControl::Instance().getRouteData(), planned) << "guided on the new route";
            EXPECT_EQ(toastText(), "算路成功");
            ui::Button& live = button("m_thumbnailBtn");
            EXPECT_TRUE(live.isEnabled());
            ASSERT_TRUE(h->tap(live));
            EXPECT_TRUE(guide->m_bIsThumbnail);
            return;
        }
        if (!rerouteUnderWay()) return;
        checkOverviewInert(*guide, overview);
        attemptDone();
        // The server answers the last attempt, which waits for its pause to end.
        DriveRouteControl& control = DriveRouteControl::Instance();
        if (!mended && control.reroutePending() && control.getReRouteTryCnt() == DriveRouteControl::kReRouteTries - 1) {
            mend();
            mended = true;
        }
    })) << received(kDriveCode).size() << " route requests, mended " << mended;
    expectInertThroughout(overview);
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveRecoveredRerouteTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kRerouteFailures)),
                         failureCaseName);

}  // namespace
}  // namespace screenserver
