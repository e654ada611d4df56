// The drive route overview, its manoeuvre list and step map over routes that the
// reference server plans on the sample city, in the UI harness behind a map control
// without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "MapTablesEnv.h"
#include "RouteServerCase.h"
#include "ServerEnv.h"
#include "UnreadMessages.h"
#include "edbfixture/TempFolder.h"
#include "engine/settings/EDBManger.h"
#include "engine/geo/SysFlags.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideControl.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "map/control/BMKMapControl.h"
#include "map/style/DrawParaInterface.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UINavi.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "screens/map/Cell_OpenMap_RouteDetail.h"
#include "screens/map/Cell_Rout_AllRoute_Info.h"
#include "screens/map/RouteOverviewScreens.h"
#include "screens/widgets/UIToast.h"
#include "ui/UiHarness.h"
#include "userdata/content/PushServerMessage.h"
#include "userdata/store/DBManger.h"

namespace screenserver {
namespace {

using pellox::test::storeUnread;

// The trip: about 1.7 km north and 1.7 km east of the receiver's point, with turns.
constexpr int32_t kNorth = 153600;
// More units than kNorth for the same distance, because a degree of longitude is shorter than one
// of latitude away from the equator. The ratio 153600 / 200000 = 0.768 is the cosine of about 40
// degrees.
constexpr int32_t kEast = 200000;

// Routes fitted to the map at the app's scales.
const auto* const kMapTables = ::testing::AddGlobalTestEnvironment(new MapTablesEnv);

// Screens of other issues stand as plain screens under their names.
class PlainCell : public Cell {};

// Each test plans a drive on the server first, and the overview then shows the result that
// RGServer holds statically. planDrive is wrapped in ASSERT_NO_FATAL_FAILURE because a fatal
// failure inside a helper ends just the helper, and the test would go on without a route.
class RouteOverviewTest : public RouteServerCase {
  protected:
    void registerScreens() override {
        // A name that is already registered is left as it is, so this can run before each test
        // without replacing a screen.
        for (const char* name : {"Cell_D_FUGuide", "Cell_D_FUDS", "Cell_Src_Route_Calc_Edit"})
            if (!CellFactory::Instance().hasCell(name)) CellFactory::Instance().registerCell<PlainCell>(name);
    }
    // The type is the route condition, 1 to 3. An east of 0 gives a trip straight north, which the
    // one-step test relies on.
    void planDrive(int type, int32_t east = kEast) {
        // The start is worked out from the receiver's fix, and the end is shifted from that start,
        // so both points are in the same coordinates.
        const GeoLocation start = offsetOf(kFixLon, kFixLat);
        planDriveBetween(start, GeoLocation(start.longitude + east, start.latitude + kNorth), type);
    }
    // Stands for a tap on the control: the index is set first, then the event is sent, so the
    // handler reads the new index. Segment n stands for condition n + 1, so segment 2 asks for
    // condition 3.
    void chooseSegment(Cell_Map_AllRouteView& overview, int segment) {
        overview.m_routeConditionSegmen()->setSelectedSegmentIndex(segment);
        overview.m_routeConditionSegmen()->sendActionsForControlEvents(pellox::ui::ControlEvent::ValueChanged);
    }
    bool waitDialogClosed(Cell& screen) {
        // Both parts are needed: the dialog can be closed while a calculation is still ending, and
        // a switch begun then would meet the old one. False means that 30 seconds went by.
        return h->waitUntil([&] { return !screen.isVisable() && !RGCalcRouteControl::Instance().isCalculating(); },
                            30000);
    }
    // The options are taken by value so that the command and service code can be added to them. A
    // reply without "ok" counts as a failure.
    bool driveOptions(nlohmann::json options) {
        options["cmd"] = "service";
        options["code"] = kDriveCode;
        return server().command(options).value("ok", false);
    }
};

TEST_F(RouteOverviewTest, ConditionsSwitchOnDemandKeepingTheAlternativesMade) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    ASSERT_NE(overview, nullptr);
    // Condition 2 sits at segment 1. The picture of the chosen segment differs from the "none"
    // picture of one not chosen, so both kinds are checked.
    EXPECT_EQ(overview->m_routeConditionSegmen()->selectedSegmentIndex(), 1);
    EXPECT_EQ(overview->segmentPicture(1), "allroute_condition_dist.png");
    EXPECT_EQ(overview->segmentPicture(0), "allroute_condition_tujiannone.png");
    EXPECT_EQ(overview->m_startName()->textValue(), RGServer::getDriveRouteCalcInfo().StartPtName);
    const auto second = RGServer::getDriveAllRouteInfo();
    ASSERT_NE(second, nullptr);
    // Kept for the end of the test, where going back to condition 2 must bring the same text
    // again.
    const std::string distOf2 = overview->m_restInfoDist()->textValue();
    EXPECT_EQ(distOf2, UILibrary::Instance().RestInfoDist(static_cast<int32_t>(second->ulTotalLen)));

    // Requests are counted from here, so the switch to condition 3 can be shown to send exactly
    // one and the way back none.
    const size_t before = received(kDriveCode).size();
    chooseSegment(*overview, 2);
    EXPECT_TRUE(overview->isVisable());
    // m_ioldRCType takes the requested condition at once, while m_iRCType follows when the route
    // has arrived. Between the two, the screen still shows the route of m_iRCType.
    EXPECT_EQ(overview->m_ioldRCType, 3u);
    ASSERT_TRUE(waitDialogClosed(*overview));
    const auto texts = received(kDriveCode);
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(field(texts.back(), "condition"), "3");
    EXPECT_EQ(overview->m_iRCType, 3u);
    EXPECT_EQ(overview->segmentPicture(2), "allroute_condition_speed.png");
    const auto third = RGServer::getDriveAllRouteInfo();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(overview->m_restInfoDist()->textValue(), UILibrary::Instance().RestInfoDist(static_cast<int32_t>(third->ulTotalLen)));
    EXPECT_EQ(overview->m_restInfoTime()->textValue(), UILibrary::Instance().ConverSecondToString(static_cast<int32_t>(third->ulCostTime)));
    // Condition 2 is kept beside the new condition 3, which is what lets the next switch do
    // without the server.
    EXPECT_EQ(RGServer::getDriveRouteCnts(), 2);
    // The conditions of one trip are different routes.
    EXPECT_TRUE(third->ulTotalLen != second->ulTotalLen || third->ulCostTime != second->ulCostTime);

    // Back to the condition made before: at once, no dialog, no request.
    chooseSegment(*overview, 1);
    EXPECT_FALSE(overview->isVisable());
    EXPECT_EQ(overview->m_iRCType, 2u);
    EXPECT_EQ(received(kDriveCode).size(), before + 1);
    EXPECT_EQ(overview->m_restInfoDist()->textValue(), distOf2);
}

// The overview's own bars and buttons keep their places; the map's buttons lie clear of
// them and each is reached by a tap.
TEST_F(RouteOverviewTest, TheMapButtonsLieClearOfTheOverviewsButtons) {
    ASSERT_NO_FATAL_FAILURE(planDrive(1));
    auto overview = openOverview();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(controlsClear(*h));
    SDKMap* panel = overview->mapPanel();
    using pellox::ui::View;
    // The casts give the list a single element type.
    for (View* v : {static_cast<View*>(&panel->azimuth()), static_cast<View*>(&panel->scaleOut())})
        EXPECT_TRUE(h->tap(*v)) << v->name();
}

// The routes are shown whole between the overview's bars: below the info bar, with room
// for the flags that stand on their ends, above the buttons at the foot and between the
// map's buttons at the sides; and as large
// as the room lets them be.
TEST_F(RouteOverviewTest, TheRoutesFitBetweenTheInfoBarAndTheButtonsAtTheFoot) {
    // Route drawing moves this map too, as it does the app's.
    RGGraphicDataControl::Instance().setMapControl(control_.get());
    // The singleton holds a bare pointer to the fixture's map control. The destructor takes it
    // away on each way out, also when an ASSERT returns early, so later tests do not draw on a
    // control that is gone.
    struct Detach {
        ~Detach() { RGGraphicDataControl::Instance().setMapControl(nullptr); }
    } detach;
    // Trips as tall as wide, taller, and wider.
    for (const int32_t east : {kEast, kEast / 2, kEast * 2}) {
        SCOPED_TRACE(east);
        // A new trip is planned in each round, and the overview is popped at the end of it, so the
        // rounds start from the same stack.
        ASSERT_NO_FATAL_FAILURE(planDrive(1, east));
        auto overview = openOverview();
        const pellox::ui::View* info = h->findByName("m_restInfoView");
        const pellox::ui::View* foot = h->findByName("startGuideBtn");
        ASSERT_TRUE(info && foot);
        const pellox::ui::Size size = overview->view()->bounds().size;
        // LocationA is the corner with the lowest longitude and latitude, LocationB the one with
        // the highest. A therefore gives the left and bottom edges below, B the right and top.
        const GeoRect routes = RGServer::getDriveAllRouteResultData().rect;
        // Where the map comes to rest (this map draws no frames to get there).
        const GeoLocation centre = MapInterface::getDestMapCenterPoint();
        float lonPerPixel = 0, latPerPixel = 0;
        DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(control_->getIMapScale(), &lonPerPixel, &latPerPixel);
        // Two pixels to a point; latitude up the screen.
        const double left = size.width / 2 + (routes.LocationA.longitude - centre.longitude) / lonPerPixel / 2;
        // An edge 1000 units east of the centre at 5 units a pixel is 200 pixels or 100 points
        // away. On a screen 320 points wide it lands at 160 + 100 = 260, inside the limit of 270.
        const double right = size.width / 2 + (routes.LocationB.longitude - centre.longitude) / lonPerPixel / 2;
        // Screen y grows downwards and latitude upwards, so the offset is subtracted and the
        // northern edge gets the smaller y.
        const double top = size.height / 2 - (routes.LocationB.latitude - centre.latitude) / latPerPixel / 2;
        const double bottom = size.height / 2 - (routes.LocationA.latitude - centre.latitude) / latPerPixel / 2;
        // Clear of the map's buttons in their columns at both sides.
        EXPECT_GE(left, 50);
        EXPECT_LE(right, size.width - 50);
        // The 20 points are the room for a flag standing on the northernmost end.
        EXPECT_GE(top, info->frame().maxY() + 20) << "the far end and its flag below the info bar";
        EXPECT_LE(bottom, foot->frame().origin.y) << "the near end above the buttons";
        const double room = foot->frame().origin.y - info->frame().maxY();
        // The larger of the two shares counts, since a tall trip fills the height and leaves the
        // width mostly empty. With a width of 320 the columns leave 220, so a wide trip has to
        // cover more than 88 points.
        EXPECT_GT(std::max((right - left) / (size.width - 100), (bottom - top) / room), 0.4) << "no smaller than it needs";
        pop();
    }
}

TEST_F(RouteOverviewTest, CancelDuringASwitchKeepsTheConditionOnShow) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    const uint32_t shownLength = RGServer::getDriveAllRouteInfo()->ulTotalLen;
    const std::string shownDist = overview->m_restInfoDist()->textValue();
    // With the answer held back, the dialog stays up and the cancel is sure to fall while the
    // request is under way.
    ASSERT_TRUE(server().hold(true));
    chooseSegment(*overview, 0);
    ASSERT_TRUE(overview->isVisable());
    // The cancel comes once the switch's request is at the server, as a user's tap does.
    ASSERT_TRUE(server().waitFor("rrp", "held", 1));
    ASSERT_TRUE(h->answer(0));  // "取消"
    // Released after the cancel, so an answer that still comes in arrives late. It must not
    // replace the route on show.
    ASSERT_TRUE(server().hold(false));
    ASSERT_TRUE(waitDialogClosed(*overview));
    h->settle();
    EXPECT_EQ(overview->m_iRCType, 2u);
    EXPECT_EQ(overview->m_ioldRCType, 2u);
    // chooseSegment had moved the control to 0, so a 1 here means that the screen itself put the
    // selection back.
    EXPECT_EQ(overview->m_routeConditionSegmen()->selectedSegmentIndex(), 1);
    // The route data is checked as well as the labels: the screen could look right while the
    // server class already held the other route.
    EXPECT_EQ(RGServer::getDriveAllRouteInfo()->ulTotalLen, shownLength);
    EXPECT_EQ(overview->m_restInfoDist()->textValue(), shownDist);
}

TEST_F(RouteOverviewTest, AFailedSwitchClosesTheDialogAndTheNotifierSpeaks) {
    struct Case {
        const char* what;
        nlohmann::json options;
        const char* toast;
    };
    // Segment 0 asks for condition 1, the one refused in the first case. The same overview serves
    // both cases, so the second also shows that a failure leaves it able to switch again.
    const Case cases[] = {
        {"no route", {{"no_route_conditions", {1}}}, "系统未找到合适路线"},
        {"dropped connection", {{"drop_after", -12}, {"count", 2}}, "网络错误"},
    };
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server has to be told before the segment is chosen, as the choice sends the request
        // at once.
        ASSERT_TRUE(driveOptions(c.options));
        chooseSegment(*overview, 0);
        ASSERT_TRUE(waitDialogClosed(*overview));
        // The message does not come from the overview and may follow the closing of the dialog, so
        // it is polled for up to 5 seconds.
        EXPECT_TRUE(h->waitUntil([&] { return toastText() == c.toast; }, 5000)) << toastText();
        EXPECT_EQ(overview->m_iRCType, 2u);
        EXPECT_EQ(overview->m_ioldRCType, 2u);
        EXPECT_EQ(overview->m_routeConditionSegmen()->selectedSegmentIndex(), 1);
        EXPECT_EQ(overview->segmentPicture(1), "allroute_condition_dist.png");
    }
}

TEST_F(RouteOverviewTest, RefusedPointsCloseTheDialogAndReselect) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    const size_t before = received(kDriveCode).size();
    // Without an end point the calculation is refused before it reaches the server. The unchanged
    // request count at the end proves that, and settling is enough as there is no answer to wait
    // for.
    UICalcMethod::Instance().releaseEndPointInfo();
    chooseSegment(*overview, 2);
    h->settle();
    EXPECT_FALSE(overview->isVisable());
    EXPECT_EQ(overview->m_routeConditionSegmen()->selectedSegmentIndex(), 1);
    EXPECT_EQ(overview->m_ioldRCType, 2u);
    EXPECT_EQ(received(kDriveCode).size(), before);
}

TEST_F(RouteOverviewTest, ListenerAnswersOnTopAndBelow) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    // Each row pairs a handler with its answer when the overview is the top screen and when it is
    // covered.
    struct Row {
        int (Cell_Map_AllRouteView::*handler)();
        int onTop, below;
    };
    const Row rows[] = {
        {&Cell_Map_AllRouteView::dealCalcRouteFinish, 1, 1}, {&Cell_Map_AllRouteView::dealCalcRouteFail, 1, 0},
        {&Cell_Map_AllRouteView::dealCalcRouteNetFail, 1, 1}, {&Cell_Map_AllRouteView::dealLongGuidFail, 1, 1},
        {&Cell_Map_AllRouteView::dealDownLoadFinish, 0, 0},
    };
    // On top, every handler but dealDownLoadFinish answers 1. Covered, dealCalcRouteFail changes
    // to 0 and the others answer as before.
    for (const Row& r : rows) EXPECT_EQ(((*overview).*r.handler)(), r.onTop);
    push(CellBase::create<PlainCell>());
    // 3 differs from the condition on show, 2, so a handler that reset the field while covered
    // would be noticed.
    overview->m_ioldRCType = 3;  // a calculation of another screen is running
    for (const Row& r : rows) EXPECT_EQ(((*overview).*r.handler)(), r.below);
    EXPECT_EQ(overview->m_ioldRCType, 3u);  // nothing done below the top
}

TEST_F(RouteOverviewTest, RealGuidanceReplacesTheStackAndRunsOnTheRouteOnShow) {
    ASSERT_NO_FATAL_FAILURE(planDrive(3));
    auto overview = openOverview();
    // Set to another value than the planned 3, so the 3 read back later must have been written
    // when guidance started.
    EDBManger::Instance().edb_db_set_single_val_type(1, kSlotCarRouteType);
    overview->startGuideBtn();
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
    const auto stack = navi_->viewControllers();
    // The overview is gone from the stack: guidance stands directly on the same bottom screen as
    // before, so going back from it cannot lead to the overview.
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], bottom_);
    EXPECT_TRUE(CellFactory::Instance().isKindOf(*stack[1], "Cell_D_FUGuide"));
    EXPECT_EQ(EDBManger::Instance().edb_db_get_single_val(kSlotCarRouteType), 3);
    EXPECT_TRUE(RGServer::getDriveIsStartGuide());
    // Real guidance lets the start go but keeps the destination.
    EXPECT_FALSE(UICalcMethod::Instance().getHasStartInfo());
    EXPECT_TRUE(UICalcMethod::Instance().getHasEndInfo());
}

TEST_F(RouteOverviewTest, SimulatedDriveRunsAt30OverTheOverview) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    overview->simulateGuideBtn();
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
    const auto stack = navi_->viewControllers();
    // Unlike real guidance, the simulated drive is pushed over the overview, which stays beneath
    // it to come back to.
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[1], overview);
    EXPECT_TRUE(CellFactory::Instance().isKindOf(*stack[2], "Cell_D_FUDS"));
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorSpeed(), 30);
    EXPECT_FALSE(RGServer::getDriveGuideState());  // the demo drive runs
    EXPECT_EQ(EDBManger::Instance().edb_db_get_single_val(kSlotCarRouteType), 2);
}

TEST_F(RouteOverviewTest, TheStepListIsTitledAndClearOnBothHeights) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        // The screens are let go before the harness that shows them. The planned route is held by
        // RGServer and survives the change of harness.
        navi_.reset();
        h.reset();
        // The global height flag and the harness option have to agree, and both are set before the
        // screen is built.
        Sys_SetIPhone5(tall);
        h.emplace(pellox::test::UiHarness::Options{.tall = tall});
        // The list is the root screen here, so its layout is checked without an overview below it.
        navi_ = std::make_shared<UINavi>(Cell_Rout_AllRoute_Info::initwithRCType(2));
        h->start(navi_);
        h->settle();
        EXPECT_NE(h->findByText("路线详情"), nullptr);
        EXPECT_TRUE(controlsClear(*h));
        // Pictures are saved only when the variable is set; without it getenv gives null and the
        // checks run alone.
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
            h->saveScreenshot(std::string(dir) + "/drive-steps" + (tall ? "-tall" : "") + ".png");
    }
    // The flag is global, so it is put back for the tests that follow. The loop uses EXPECT for
    // its checks, so a failed one does not skip this line.
    Sys_SetIPhone5(false);
}

TEST_F(RouteOverviewTest, TheListStepsThroughTheRouteOnTheMap) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    overview->dealRouteInfo();
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
    auto* list = dynamic_cast<Cell_Rout_AllRoute_Info*>(navi_->topViewController());
    ASSERT_NE(list, nullptr);
    const int steps = RGServer::getDriveRouteDetailCount();
    // With three steps, one back from the last is a middle step with neighbours on both sides,
    // which the button checks below need.
    ASSERT_GE(steps, 3);
    // A step that wraps has a row that holds both its lines clear of the separators.
    int wrapped = 0;
    for (pellox::ui::TableViewCell* row : list->m_tableView()->visibleCells()) {
        const pellox::ui::Label& text = *row->textLabel();
        // The width is fixed to the label's own, so the height returned is that of the text once
        // wrapped.
        const double needs = text.sizeThatFits({text.bounds().size.width, 0}).height;
        if (needs > text.font().lineHeight() + 1) ++wrapped;
        // The 8 points are the distance to the separators: two lines that need 40 points must have
        // a label at least 48 high.
        EXPECT_LE(needs + 8, text.bounds().size.height) << text.textValue();
    }
    // Guards the loop above, which would prove nothing about wrapping if no visible step were
    // longer than a line.
    EXPECT_GT(wrapped, 0) << "the sample route has steps longer than a line";
    EXPECT_EQ(list->m_tableView()->numberOfRowsInSection(0), steps);
    EXPECT_EQ(list->m_iRCType, 2);

    ASSERT_TRUE(h->tapRow(*list->m_tableView(), pellox::ui::IndexPath::indexPathForRow_inSection(steps - 1, 0)));
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
    auto* map = dynamic_cast<Cell_OpenMap_RouteDetail*>(navi_->topViewController());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_iCurIndex, steps - 1);
    EXPECT_EQ(map->m_iMapType, 1024);
    // Here "last" means previous: lastRslt goes one step back and m_LastButtoon_ is its button. On
    // the final step it is therefore the next button that is off.
    EXPECT_FALSE(map->m_NextButton_()->isEnabled());
    EXPECT_TRUE(map->m_LastButtoon_()->isEnabled());
    map->lastRslt();
    EXPECT_EQ(map->m_iCurIndex, steps - 2);
    EXPECT_TRUE(map->m_NextButton_()->isEnabled());

    // Zoomed out beyond 500 both are off; back at 500 they follow the step.
    map->sdkMapScalChange(1000);
    EXPECT_FALSE(map->m_NextButton_()->isEnabled());
    EXPECT_FALSE(map->m_LastButtoon_()->isEnabled());
    // The step is now steps - 2, a middle one, so both buttons return. The limit itself, 500,
    // still allows stepping.
    map->sdkMapScalChange(500);
    EXPECT_TRUE(map->m_NextButton_()->isEnabled());
    EXPECT_TRUE(map->m_LastButtoon_()->isEnabled());

    while (map->m_iCurIndex > 0) map->lastRslt();
    EXPECT_FALSE(map->m_LastButtoon_()->isEnabled());
    // One more step back from index 0 must stay there, neither wrapping to the end nor going below
    // zero.
    map->lastRslt();
    EXPECT_EQ(map->m_iCurIndex, 0);
    EXPECT_TRUE(map->m_NextButton_()->isEnabled());

    // An app-wide prompt answered on this screen leaves the route's points alone.
    map->creatDialog_message_title_type(0, "", "提示", kDialogYesNo);
    ASSERT_TRUE(h->answer(0));
    h->settle();
    EXPECT_TRUE(UICalcMethod::Instance().getHasStartInfo());
    EXPECT_EQ(navi_->topViewController(), map);

    pop();
    // The index is static and outlasts the popped map. The next map must take its step from the
    // tapped row, 1, and not from this 0.
    EXPECT_EQ(Cell_OpenMap_RouteDetail::getCurIndex(), 0);
    ASSERT_TRUE(h->tapRow(*list->m_tableView(), pellox::ui::IndexPath::indexPathForRow_inSection(1, 0)));
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
    map = dynamic_cast<Cell_OpenMap_RouteDetail*>(navi_->topViewController());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_iCurIndex, 1);
}

TEST_F(RouteOverviewTest, StepButtonsFollowThePositionState) {
    // A route stands for the step count; the state table holds for any count.
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    // The arguments are the step index 0, the map type and the condition 2, which matches the
    // planned route.
    auto map = Cell_OpenMap_RouteDetail::initWithIndex_MapType_ExternType(0, 1024, 2);
    // A new stack replaces the current one, so the step map stands over a plain map screen with no
    // overview or list.
    bottom_ = CellBase::create<Cell_MapBase>();
    navi_ = std::make_shared<UINavi>(bottom_);
    h->start(navi_);
    push(map);
    struct Row {
        int state;
        bool next, last;
    };
    // State 0 has both neighbours, 1 is the first step, 2 the final step and 3 a single step with
    // neither.
    for (const Row& r : {Row{0, true, true}, Row{1, true, false}, Row{2, false, true}, Row{3, false, false}}) {
        map->updataButtonState(r.state);
        EXPECT_EQ(map->m_NextButton_()->isEnabled(), r.next) << r.state;
        EXPECT_EQ(map->m_LastButtoon_()->isEnabled(), r.last) << r.state;
    }
    map->updataButtonState(7);  // any other state leaves them
    // State 3 came just before and turned the button off, so it is still off after the unknown
    // state.
    EXPECT_FALSE(map->m_NextButton_()->isEnabled());
    // The valid range is 0 to the count less one. The checks take the value just below it, its
    // first index and the value just past its end.
    EXPECT_EQ(Cell_OpenMap_RouteDetail::checkRsltDataByIndex(-1), -1);
    EXPECT_EQ(Cell_OpenMap_RouteDetail::checkRsltDataByIndex(0), 0);
    EXPECT_EQ(Cell_OpenMap_RouteDetail::checkRsltDataByIndex(RGServer::getDriveRouteDetailCount()), -1);
}

TEST_F(RouteOverviewTest, AOneStepRouteHasNoStepping) {
    ASSERT_NO_FATAL_FAILURE(planDrive(2, 0));  // straight north
    // The test depends on the server planning a single step for this trip, so it stops here if
    // that is not so.
    ASSERT_EQ(RGServer::getDriveRouteDetailCount(), 1);
    openOverview();
    auto map = Cell_OpenMap_RouteDetail::initWithIndex_MapType_ExternType(0, 1024, 2);
    push(map);
    // Index 0 is the first and the final step at once, so neither direction is open.
    EXPECT_FALSE(map->m_NextButton_()->isEnabled());
    EXPECT_FALSE(map->m_LastButtoon_()->isEnabled());
    // The results of the taps are not checked, since a disabled button need not take them. What
    // counts is that the index stays at 0.
    h->tap(*map->m_NextButton_());
    h->tap(*map->m_LastButtoon_());
    EXPECT_EQ(map->m_iCurIndex, 0);
}


TEST_F(RouteOverviewTest, TheUnreadBarFollowsMessagesWhileCovered) {
    // Stored messages outlive a test, so the store is emptied before the overview opens. Otherwise
    // the bar could be showing from the start.
    ASSERT_TRUE(PushServerMessageEDB::Instance().db_Alldel_data());
    ASSERT_NO_FATAL_FAILURE(planDrive(2));
    auto overview = openOverview();
    EXPECT_TRUE(overview->m_sysMessageView()->isHidden());

    // Arriving while the list covers the overview.
    overview->dealRouteInfo();
    h->advance(pellox::ui::kNavigationTransitionMs + 50);
    ASSERT_NO_FATAL_FAILURE(storeUnread(3));
    // Checked before the list is popped: the covered overview takes the new count when it arrives
    // and does not wait to be shown again.
    EXPECT_FALSE(overview->m_sysMessageView()->isHidden());
    EXPECT_EQ(overview->m_sysMessageLable()->textValue(), "3");
    pop();
    EXPECT_FALSE(overview->m_sysMessageView()->isHidden());

    // The step map, a one-point map screen, the same way.
    auto map = Cell_OpenMap_RouteDetail::initWithIndex_MapType_ExternType(0, 1024, 2);
    push(map);
    // This map was made after the messages came, so it has to read the count on opening and cannot
    // rely on being told of a change.
    EXPECT_EQ(map->m_sysMessageLable()->textValue(), "3");
    push(CellBase::create<PlainCell>());
    ASSERT_NO_FATAL_FAILURE(storeUnread(0));
    ASSERT_TRUE(PushServerMessageEDB::Instance().db_Alldel_data());
    // The store is emptied first and the screens are told after that, so they learn of a count of
    // none.
    PushServerMessageManger::Instance().doSendMessageToUI();
    // The step map lies under one screen and the overview under two. Both bars must hide while
    // their screens are covered.
    EXPECT_TRUE(map->m_sysMessageView()->isHidden());
    EXPECT_TRUE(overview->m_sysMessageView()->isHidden());
}

}  // namespace
}  // namespace screenserver
