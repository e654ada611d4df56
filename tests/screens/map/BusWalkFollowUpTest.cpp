// The bus and walk follow-up maps on the reference server's routes: stepping with
// previous and next, the ride steps whole in their bubbles, the zoom rule, the re-route
// from the vehicle (answered, pressed twice, cancelled while held, refused or cut off) and
// walk-mode matching while one map replaces another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BusWalkCase.h"
#include "ServerEnv.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapTargets.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"
#include "support/wait/WaitFor.h"

namespace pellox::test {
namespace {

using ui::IndexPath;
using Names = std::vector<std::string>;

// Adds the way into a walk map that a person takes: a planned route, its list, then a tap on a
// step.
class BusWalkFollowUpTest : public BusWalkCase {
  protected:
    // A walk planned to the bus destination and its map opened at the step from the list.
    std::shared_ptr<Cell_BW_WalkFU> openWalkMap(int step, bool planFirst = true) {
        // Without planning, the list shows the route already held, which lets a caller plan once
        // and open the map again later.
        if (planFirst) {
            EXPECT_TRUE(plan(UICalcMethod::kModelWalk, kBusFrom, kBusTo));
        }
        auto list = CellBase::create<Cell_Rout_Walk>();
        startWith(list);
        // Selecting the row replaces the list with the map, so the map ends up directly above the
        // bottom screen.
        list->tableView_didSelectRowAtIndexPath(*list->tableView(), IndexPath{0, step});
        wait();
        // Null when another kind of screen is on top, which is why callers assert on the result
        // before using it.
        return std::dynamic_pointer_cast<Cell_BW_WalkFU>(navi_->viewControllers().back());
    }
    // Counts the walk and bus requests the server has logged so far. Tests compare it before and
    // after a press, since planning has already added its own.
    static size_t walkBusRequests() { return screenserver::received("10040002").size(); }
};

TEST_F(BusWalkFollowUpTest, StepsOfAWalkEnablePreviousAndNextByPosition) {
    auto map = openWalkMap(0);
    ASSERT_NE(map, nullptr);
    const int n = RGServer::getWalkDetailCnt();
    // Three steps are the least that give a first, a middle and a last one. With three, previous
    // goes off, on, on and next goes on, on, off.
    ASSERT_GE(n, 3);
    for (int p = 0; p < n; ++p) {
        EXPECT_EQ(map->m_iGuidePostion, p);
        EXPECT_EQ(map->lastBtn()->isEnabled(), p > 0) << p;
        EXPECT_EQ(map->nextBtn()->isEnabled(), p < n - 1) << p;
        if (p == 0) {
            EXPECT_EQ(MapInterface::getMapCenterPoint(), RGServer::getWalkRouteDetailInfo(0)->routePos);
        }
        for (auto* button : {map->rerouteBtn(), map->clearRouteBtn(), map->listBtn()}) EXPECT_FALSE(button->isHidden());
        // Pressed on every pass, the last included, so the check after the loop sees a press at
        // the final step.
        map->dealNextBtn();
    }
    EXPECT_EQ(map->m_iGuidePostion, n - 1) << "next at the last step changes nothing";

    // The step buttons work up to 500 and go off at 501. Coming back to 500 restores them by
    // position, not both at once: at the last step only previous returns.
    map->sdkMapScalChange(501);
    EXPECT_FALSE(map->lastBtn()->isEnabled());
    EXPECT_FALSE(map->nextBtn()->isEnabled());
    map->sdkMapScalChange(500);
    EXPECT_TRUE(map->lastBtn()->isEnabled());
    EXPECT_FALSE(map->nextBtn()->isEnabled());

    map->dealLastBtn();
    EXPECT_EQ(map->m_iGuidePostion, n - 2);
    EXPECT_TRUE(map->nextBtn()->isEnabled());
}

// The step buttons and the toolbar keep their places; the map's buttons lie clear of
// them, and the toolbar's items carry their titles.
TEST_F(BusWalkFollowUpTest, TheMapButtonsLieClearOfTheStepButtonsAndTheToolbar) {
    auto map = openWalkMap(0);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(controlsClear(*h));
    // The tap goes through the harness at the button's place on screen, not straight to its
    // handler.
    EXPECT_TRUE(h->tap(map->mapPanel()->scaleOut()));
    EXPECT_NE(h->findByText("更多"), nullptr);
}

TEST_F(BusWalkFollowUpTest, SimpleModeHidesTheRouteButtonsAndNoKeepsTheRoute) {
    auto map = openWalkMap(0);
    ASSERT_NE(map, nullptr);
    map->dealClearRoute();
    // Answer 1 is the second button, the refusal; the tests that confirm use answer 0.
    ASSERT_TRUE(h->answer(1)) << "否";
    wait();
    EXPECT_EQ(stack(), (Names{"PlainCell<1>", "Cell_BW_WalkFU"}));
    // The guide state is 4 while a walk map guides, 3 for a bus map, and 0 once the route is left,
    // so 4 shows that nothing was cleared.
    EXPECT_EQ(UILib_UIDef::getGuideState(), 4);

    // Setting the flag alone changes no button here; the refresh that follows applies it.
    map->m_bIsSimple = true;
    map->updataActor();
    EXPECT_EQ(map->m_iActorState, 0);
    for (auto* button : {map->rerouteBtn(), map->clearRouteBtn(), map->nextBtn(), map->lastBtn(), map->listBtn()})
        EXPECT_TRUE(button->isHidden());
}

TEST_F(BusWalkFollowUpTest, ABusReRouteOpensTheFreshPlanList) {
    // The re-route starts from the vehicle, so its matched position has to exist before the button
    // is pressed.
    vehicle();
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    auto map = CellBase::create<Cell_BW_BusFU>();
    // The arguments are the step, the route and the stop within the step; -1 means that no stop is
    // selected.
    map->initWithCell_BW_FU_routeIndex_stationIndex(0, 0, -1);
    startWith(map);
    ASSERT_EQ(UILib_UIDef::getGuideState(), 3);
    const size_t before = walkBusRequests();
    map->dealBusReRoute();
    // The answer arrives on the main queue, so the wait keeps that queue running instead of
    // blocking it. The stack is read only after the list has taken the map's place.
    ASSERT_TRUE(foundation::waitOnMainUntil([&] { return top() == "Cell_Rout_BusListData"; }, 30000));
    EXPECT_EQ(stack(), (Names{"PlainCell<1>", "Cell_Rout_BusListData"}));
    const auto requests = screenserver::received("10040002");
    // The planning above made a request of the same code, so the count is taken relative to it,
    // and the last request is the re-route's.
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(screenserver::field(requests.back(), "use"), "bus");
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

TEST_F(BusWalkFollowUpTest, NextAtTheLastBusStepStillClearsTheSelectedStop) {
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    // Steps count from 0, so the last is one less than the number of children.
    const int last = RGServer::getBusData(0)->iChildCnt - 1;
    auto map = CellBase::create<Cell_BW_BusFU>();
    map->initWithCell_BW_FU_routeIndex_stationIndex(last, 0, 2);
    startWith(map);
    EXPECT_EQ(RGServer::getCurBusStopSelectIndex(), 2);
    EXPECT_FALSE(map->nextBtn()->isEnabled());
    // The handler is called directly, since the button is disabled at the last step. The position
    // stays, yet the stop selection falls from 2 to -1, so the handler does more than move on.
    map->dealNextBtn();
    EXPECT_EQ(RGServer::getCurBusStopSelectIndex(), -1);
    EXPECT_EQ(map->m_iGuidePostion, last);
}

// Steps of a plan that share a point (getting off at a stop, then walking on from it):
// each shows the bubble of its own text, opened at it and stepping either way.
TEST_F(BusWalkFollowUpTest, StepsAtOnePointEachShowTheirOwnBubble) {
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    // Looks for the first pair of neighbouring steps with equal positions and leaves both loops
    // once it is found.
    int route = -1, first = -1;
    for (int r = 0; r < RGServer::getBusRouteCount() && first < 0; ++r) {
        const auto planned = RGServer::getBusData(r);
        // A missing plan is skipped, and i + 1 stays inside the list: four steps compare 0 with 1,
        // 1 with 2 and 2 with 3.
        for (int i = 0; planned && i + 1 < planned->iChildCnt && first < 0; ++i) {
            if (planned->routeAllDetailInfos[i].routePos == planned->routeAllDetailInfos[i + 1].routePos) {
                route = r;
                first = i;
            }
        }
    }
    // Without such a pair the test would have nothing to check, so it fails here instead of going
    // on with index -1.
    ASSERT_GE(first, 0) << "no plan of the trip has two steps on one point";
    // The map opens on this route, so the selection is moved to it first.
    RGServer::setCurBusRouteSelectIndex(route);
    const std::vector<RouteDetailInfo> steps = RGServer::getBusData(route)->routeAllDetailInfos;
    // Reads the bubble manager's current data, not the drawn view; no bubble gives an empty text,
    // which matches no step.
    const auto shown = [] {
        const auto bubble = BMKAnimateMng::Instance().animateData();
        return bubble ? bubble->strTitle() : std::string();
    };
    auto map = CellBase::create<Cell_BW_BusFU>();
    // Opened at the second step of the pair: a lookup by position alone could find the first step
    // and show its text.
    map->initWithCell_BW_FU_routeIndex_stationIndex(first + 1, route, -1);
    startWith(map);
    EXPECT_EQ(shown(), steps[first + 1].strDetail) << "opened at the second of them";
    // From first + 1 this goes back, forward and back again, so each step of the pair is reached
    // from the other one.
    for (const int step : {first, first + 1, first}) {
        if (step < map->m_iGuidePostion) map->dealLastBtn();
        else map->dealNextBtn();
        ASSERT_EQ(map->m_iGuidePostion, step);
        EXPECT_EQ(shown(), steps[static_cast<size_t>(step)].strDetail) << step;
    }
}

// The longest text a ride step of the sample city can have, as the planner words it:
// boarding at any stop of a line towards either end and riding to that end (the fare is the
// line's: its digit is as wide as any other), measured in the bubble's title font.
std::string longestRideStep() {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    // A missing variable or an unreadable file gives an empty text, which the caller turns into a
    // failure with a message.
    if (!city) return {};
    std::ifstream in(std::filesystem::path(city) / "world.json");
    // Parsing without exceptions yields a discarded value on bad input, and the next line tests
    // for it.
    const nlohmann::json world = nlohmann::json::parse(in, nullptr, false);
    if (world.is_discarded()) return {};
    std::map<int, std::string> stops;
    for (const auto& stop : world.at("bus_stops"))
        stops[stop.at("id").get<int>()] = stop.at("name").get<std::string>();
    // Candidates are compared by drawn width, not by number of characters, because digits and
    // Chinese characters differ in width.
    const ui::Font font = ui::Font::systemFont(kPaoPaoTitleFontSize);
    std::string longest;
    for (const auto& line : world.at("bus_lines")) {
        const auto along = line.at("stops").get<std::vector<int>>();
        const std::string name = line.at("name").get<std::string>();
        const int fare = line.at("fare").get<int>();
        for (size_t i = 0; i < along.size(); ++i) {
            // Each boarding stop allows two rides, one to either end. On a line of five stops,
            // boarding at index 1 means 3 stops to the last one and 1 stop to the first.
            const std::pair<int, size_t> ends[] = {{along.back(), along.size() - 1 - i}, {along.front(), i}};
            for (const auto& [terminal, ridden] : ends) {
                // Boarding at a terminal leaves no ride towards that same terminal.
                if (ridden == 0) continue;
                const std::string step = "在" + stops[along[i]] + "站乘坐" + name + "（开往" +
                                         stops[terminal] + "方向），经过" + std::to_string(ridden) +
                                         "站，票价" + std::to_string(fare) + "元";
                if (font.sizeOfText(step).width > font.sizeOfText(longest).width) longest = step;
            }
        }
    }
    return longest;
}

// The ride steps of the first plan, stepped to with next from its first step as a person
// does, and the longest ride step of the city in the same bubble, each show their whole
// text on the map, inside the screen and clear of the map's controls, on both heights.
TEST_F(BusWalkFollowUpTest, RideStepsShowWholeInTheirBubblesOnBothHeights) {
    // Planned once, outside the height loop: the route data outlives the harness, which is rebuilt
    // for each height.
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    const auto planned = RGServer::getBusData(0);
    ASSERT_NE(planned, nullptr);
    onBothHeights([&](bool tall) {
        const std::string longest = longestRideStep();  // in the harness's font
        ASSERT_FALSE(longest.empty()) << "no bus lines in $PELLOX_SAMPLECITY/world.json";
        auto map = CellBase::create<Cell_BW_BusFU>();
        map->initWithCell_BW_FU_routeIndex_stationIndex(0, 0, -1);
        startWith(map);
        // Restarts at each height; the "-tall" ending keeps the two sets of pictures apart.
        int shots = 0;
        // Measures the bubble now on screen against the text it should carry. It serves both the
        // real ride steps and the made-up longest one.
        const auto expectWhole = [&](const std::string& text) {
            SCOPED_TRACE(text);
            h->advance(1000);  // the bubble has popped up
            auto* bubble = dynamic_cast<Actor_SingleLine_Bleb*>(h->findByName("m_singleBleb"));
            ASSERT_NE(bubble, nullptr);
            ASSERT_FALSE(bubble->isHidden());
            const ui::Label& title = bubble->labelUp();
            // The label holds the full text even when it draws only part of it, so equality is not
            // enough and the drawn height is checked next.
            EXPECT_EQ(title.textValue(), text);
            const ui::Size room = title.bounds().size;
            // The height the text needs once wrapped to the label's width. It has to fit the
            // permitted lines and the label itself: with two lines of 20 points the limit is 40.5,
            // so a text needing three lines, 60 points, counts as cut.
            const double height = title.font().sizeOfText(text, room.width).height;
            EXPECT_LE(height, title.numberOfLines() * title.font().lineHeight() + 0.5) << "cut";
            EXPECT_LE(height, room.height);
            // Both corners are converted with no target view, giving window coordinates that can
            // be compared with the screen and the tap targets.
            const ui::Point topLeft = bubble->convertPoint_toView({0, 0}, nullptr);
            const ui::Point bottomRight = bubble->convertPoint_toView(
                {bubble->bounds().size.width, bubble->bounds().size.height}, nullptr);
            const ui::Size screen = h->window().bounds().size;
            EXPECT_TRUE(topLeft.x >= 0 && topLeft.y >= 0 && bottomRight.x <= screen.width &&
                        bottomRight.y <= screen.height);
            EXPECT_TRUE(controlsClear(*h));
            // The bubble is no control of its own: it lies clear of the screen's.
            const ui::Rect shown(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
            // An overlap of zero width means that the bubble and the control do not cover each
            // other.
            for (const ui::TapTarget& target : ui::tapTargets(h->window()))
                EXPECT_EQ(ui::rectIntersection(shown, target.frame).size.width, 0) << target.view->name();
            // Pictures are written only when an output folder is named; the checks do not depend
            // on them.
            if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
                std::filesystem::create_directories(dir);
                h->saveScreenshot(std::string(dir) + "/bus-ride-bubble-" + std::to_string(++shots) +
                                  (tall ? "-tall" : "") + ".png");
            }
        };
        std::shared_ptr<BMKOverlayBase> ride;
        // The step and the next button advance together, also when a step is skipped, so the map
        // stays on the step being looked at. The press after the final step moves nothing.
        for (int step = 0; step < planned->iChildCnt; ++step, map->dealNextBtn()) {
            ASSERT_EQ(map->m_iGuidePostion, step);
            const RouteDetailInfo& info = planned->routeAllDetailInfos[static_cast<size_t>(step)];
            // Only steps of types B, M and U count as rides; walking steps in between are passed
            // over.
            if (info.iRouteType != 'B' && info.iRouteType != 'M' && info.iRouteType != 'U') continue;
            // Kept beyond the loop, so that the last ride's overlay can serve as the model for the
            // longest text.
            ride = BMKAnimateMng::Instance().animateData();
            BMKAnimateMng::Instance().paopaoAnimateFinish();  // the map stands: the bubble shows
            expectWhole(info.strDetail);
        }
        // A plan without rides would have run none of the checks above, and there would be no
        // place to show the longest text at.
        ASSERT_NE(ride, nullptr) << "the plan rides";
        // The longest ride step where the last ride's bubble stood, as the bubble manager shows it.
        auto longestRide = std::make_shared<BMKOverlayBase>();
        // Position, icon kind and bubble placement come from the real ride, so the text is the
        // only difference from a bubble the map made itself.
        longestRide->setCoor(ride->coor());
        longestRide->setUlIconKind(ride->ulIconKind());
        longestRide->setOverlayBubblePosition(ride->overlayBubblePosition());
        longestRide->setOverlayBubbleType(ride->overlayBubbleType());
        longestRide->setStrTitle(longest);
        SDKMap::getSDKMapViewObject()->paopaoSrcShow_datas(
            BMKAnimateDataMng::getBubbleCoordinate(*longestRide), {longestRide});
        expectWhole(longest);
    });
}

TEST_F(BusWalkFollowUpTest, AStopOutsideTheListShowsTheStepItself) {
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    const auto planData = RGServer::getBusData(0);
    auto map = CellBase::create<Cell_BW_BusFU>();
    // Stop 99 does not exist in the step, so the map centres on the step's own position.
    map->initWithCell_BW_FU_routeIndex_stationIndex(0, 0, 99);
    startWith(map);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), planData->routeAllDetailInfos[0].routePos);

    auto beyond = CellBase::create<Cell_BW_BusFU>();
    // Here the step index is out of range: with 6 steps it would be 11. The screen must still open
    // and stay on the stack.
    beyond->initWithCell_BW_FU_routeIndex_stationIndex(planData->iChildCnt + 5, 0, 3);
    navi_->pushViewController_animated(beyond, false);
    wait();
    EXPECT_EQ(top(), "Cell_BW_BusFU") << "a step outside the plan shows nothing and breaks nothing";
}

TEST_F(BusWalkFollowUpTest, AReRouteAnswerReplacesTheMapWithTheResultList) {
    vehicle();
    auto map = openWalkMap(1);
    ASSERT_NE(map, nullptr);
    // Taken after the planning request, so only the two presses below can raise it.
    const size_t before = walkBusRequests();
    map->dealBusReRoute();
    // The second press comes while the first request is running and must be ignored.
    map->dealBusReRoute();
    EXPECT_TRUE(map->isRequesting());
    ASSERT_NE(map->cancelAlert(), nullptr);
    EXPECT_EQ(map->cancelAlert()->title(), "路线计算中...");
    ASSERT_TRUE(foundation::waitOnMainUntil([&] { return top() == "Cell_Rout_Walk"; }, 30000));
    // The list takes the map's place, so going back leads to the bottom screen and not to a map of
    // the old route.
    EXPECT_EQ(stack(), (Names{"PlainCell<1>", "Cell_Rout_Walk"}));
    EXPECT_EQ(walkBusRequests(), before + 1) << "two quick presses make one request";
    EXPECT_FALSE(map->isRequesting());
    EXPECT_FALSE(map->isVisable());
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    // The test still holds the replaced map, and walk mode lasts as long as such a map exists.
    EXPECT_EQ(UILib_RM::Instance().UILib_MM_GetUFORunningMode(), 1);
}

TEST_F(BusWalkFollowUpTest, CancellingAHeldReRouteClearsTheRoute) {
    vehicle();
    auto map = openWalkMap(0);
    ASSERT_NE(map, nullptr);
    // Held until the cancel: an answer that came first would be taken within the tap.
    ASSERT_TRUE(screenserver::server().hold(true));
    map->dealBusReRoute();
    ASSERT_TRUE(map->isVisable());
    // Answer 0 presses the dialog's only named choice here, cancel, which drops the route along
    // with the request.
    ASSERT_TRUE(h->answer(0)) << "取消";
    wait();
    EXPECT_EQ(stack(), (Names{"PlainCell<1>"}));
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_FALSE(map->isRequesting());
    // The answer is released only after the cancel. The calculation then ends and the main queue
    // drains, so a late result has had its chance to open a screen before the stack is read again.
    ASSERT_TRUE(screenserver::server().hold(false));
    EXPECT_TRUE(waitFor([] { return !RGCalcRouteControl::Instance().isCalculating(); }, std::chrono::seconds(30)));
    foundation::settleMainQueue();
    EXPECT_EQ(stack(), (Names{"PlainCell<1>"})) << "the late answer opens nothing";
}

TEST_F(BusWalkFollowUpTest, ARefusedOrCutReRouteClosesTheDialogAndTellsWhy) {
    struct Case {
        const char* fault;
        const char* toast;
    };
    const Case cases[] = {{R"({"fault": "code", "return_code": 16})", "系统未找到合适路线"},
                          {R"({"fault": "drop", "count": 5})", "网络错误"}};
    vehicle();
    // Only the first pass plans inside openWalkMap(); later passes use the route planned at the
    // end of the pass before.
    bool planned = false;
    for (const Case& c : cases) {
        auto map = openWalkMap(0, !planned);
        planned = true;
        ASSERT_NE(map, nullptr);
        // Set once the map is open, because the fault takes the next walk or bus request, which
        // must be the re-route and not the planning.
        ASSERT_TRUE(fault(c.fault));
        // A toast left from an earlier case could otherwise be read as this one's.
        if (Toast* toast = Toast::getToastObject()) toast->removeToast();
        map->dealBusReRoute();
        // Both failures end the request without a list appearing, so the wait watches the request
        // flag and not the top screen.
        ASSERT_TRUE(foundation::waitOnMainUntil([&] { return !map->isRequesting(); }, 30000)) << c.fault;
        EXPECT_FALSE(map->isVisable()) << c.fault;
        EXPECT_EQ(stack(), (Names{"PlainCell<1>"})) << c.fault;
        EXPECT_EQ(toastText(), c.toast) << c.fault;
        EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
        map.reset();
        // Lifts what remains of the fault; otherwise the planning on the next line could run into
        // it.
        ASSERT_TRUE(screenserver::server().clear());
        ASSERT_TRUE(plan(UICalcMethod::kModelWalk, kBusFrom, kBusTo)) << "the route for the next case";
    }
}

TEST_F(BusWalkFollowUpTest, WalkModeLastsWhileAnyFollowUpMapExists) {
    auto first = openWalkMap(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UILib_RM::Instance().UILib_MM_GetUFORunningMode(), 1);
    // The list opens above the map here, so the stack holds both.
    first->dealListBtn();
    wait();
    EXPECT_EQ(stack(), (Names{"PlainCell<1>", "Cell_BW_WalkFU", "Cell_Rout_Walk"}));
    auto list = std::dynamic_pointer_cast<Cell_Rout_Walk>(navi_->viewControllers().back());
    // Leaves the stack as the holder of the first map, so that its removal there can destroy it.
    first.reset();
    // Choosing a step opens a new map above the list and takes the old map out from below it.
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), IndexPath{0, 1});
    wait();
    list.reset();
    // Lets work still queued on the main loop finish, since it may hold a screen a little longer.
    foundation::settleMainQueue();
    EXPECT_EQ(stack(), (Names{"PlainCell<1>", "Cell_Rout_Walk", "Cell_BW_WalkFU"}));
    // One holder remains, the new map. The count matters because the old map goes after the new
    // one has come: a plain switch-off on release would end walk mode under the map still showing.
    EXPECT_EQ(Cell_Map_BW_Base::walkModeHolders(), 1) << "the first map is gone";
    EXPECT_EQ(UILib_RM::Instance().UILib_MM_GetUFORunningMode(), 1) << "its release left walk mode on";

    auto second = std::dynamic_pointer_cast<Cell_BW_WalkFU>(navi_->viewControllers().back());
    second->dealClearRoute();
    ASSERT_NE(second->cancelAlert(), nullptr);
    EXPECT_EQ(second->cancelAlert()->title(), "是否清除路线?");
    ASSERT_TRUE(h->answer(0)) << "是";
    wait();
    // The stack has already dropped this map, so this is the reference that keeps the last holder
    // alive; the count is read only after it is gone.
    second.reset();
    foundation::settleMainQueue();
    EXPECT_EQ(stack(), (Names{"PlainCell<1>"}));
    EXPECT_EQ(Cell_Map_BW_Base::walkModeHolders(), 0) << "the last one handed matching back to automatic";
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
}

}  // namespace
}  // namespace pellox::test
