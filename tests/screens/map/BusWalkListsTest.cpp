// The bus plan list, a plan's steps and the walk steps on the reference server's answers:
// the rows, the steps and stops, and the follow-up map each choice opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BusWalkCase.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UILibrary.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"

namespace pellox::test {
namespace {

using ui::IndexPath;

std::string labelText(ui::TableViewCell& cell, int tag) {
    auto* label = dynamic_cast<ui::Label*>(cell.viewWithTag(tag));
    return label ? label->textValue() : "<none>";
}

// Laid out as a row of the list shows it, the step's text ends before the row's chevron:
// inside the content, which the cell narrows by the width the chevron takes.
void expectTextClearOfTheChevron(ui::TableViewCell& cell, const std::string& what) {
    // The frame has to be set before layoutSubviews(), because the label and content widths
    // measured below come from this row of 320 by 44.
    cell.setFrame(ui::Rect(0, 0, 320, 44));
    cell.layoutSubviews();
    auto* label = dynamic_cast<ui::Label*>(cell.viewWithTag(1));
    // An ASSERT in this void helper leaves the helper only; a test that calls it in a loop goes on
    // with the next row.
    ASSERT_NE(label, nullptr) << what;
    ASSERT_NE(cell.accessoryType(), ui::TableViewCellAccessoryType::None) << what;
    // The content must have given up more than 20 of the row's 320. Without this check, a content
    // still 320 wide would let the next one pass with the text running under the chevron.
    EXPECT_LT(cell.contentView()->bounds().size.width, 300) << what << ": the chevron has its place";
    EXPECT_LE(label->frame().maxX(), cell.contentView()->bounds().size.width) << what;
}

class BusWalkListsTest : public BusWalkCase {
  protected:
    // The first ride step of the plan and its stops.
    static std::pair<int, size_t> firstRide(int plan) {
        // The stop lists are keyed by the step's index in the plan, which the tests also use as
        // the group's row. Steps with an empty list are passed over, since only a ride has stops
        // to open.
        const auto stops = RGServer::getBusRouteStopDatas(plan);
        for (const auto& [step, list] : *stops)
            if (!list.empty()) return {step, list.size()};
        // A step of -1 tells the caller that the plan has no ride at all.
        return {-1, 0};
    }
    // The steps of plan 0 opened over the bottom screen, as its list row does.
    std::shared_ptr<Cell_Rout_BusDetailData> openPlanSteps(bool planFirst = true) {
        // With planFirst false the list is built from the route RGServer already holds, which
        // saves a second request for the same trip. The check is an EXPECT because an ASSERT
        // cannot be used in a function that returns a value.
        if (planFirst) {
            EXPECT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
        }
        auto list = CellBase::create<Cell_Rout_BusListData>();
        startWith(list);
        // Calls the list's row handler directly with row 0. The steps screen is then read from the
        // top of the stack, after wait(); if another screen is there the cast gives null, so
        // callers assert the result before using it.
        list->tableView_didSelectRowAtIndexPath(*list->mTableView(), IndexPath{0, 0});
        wait();
        auto detail = std::dynamic_pointer_cast<Cell_Rout_BusDetailData>(navi_->viewControllers().back());
        EXPECT_NE(detail, nullptr);
        return detail;
    }
    static void touchRow(Cell_Rout_BusDetailData& detail, int row) {
        // The row counts all rows on show, not steps: children of an opened group sit directly
        // below it and push later steps down. A step's index equals its row only while no group
        // above it is open.
        ExpandableTableCore& table = *detail.expandTable();
        table.tableView_didSelectRowAtIndexPath(table.tableView(), IndexPath{0, row});
    }
    std::shared_ptr<Cell_BW_BusFU> busMap() {
        return std::dynamic_pointer_cast<Cell_BW_BusFU>(navi_->viewControllers().back());
    }
};

TEST_F(BusWalkListsTest, PlanRowsShowNumberLinesTimeAndWalk) {
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    const int plans = RGServer::getBusRouteCount();
    // At least two plans are needed for the numbering to be tested beyond the first row.
    ASSERT_GE(plans, 2);
    auto list = CellBase::create<Cell_Rout_BusListData>();
    startWith(list);
    EXPECT_EQ(list->rowCount(), plans);
    ui::TableView& table = *list->mTableView();
    for (int r = 0; r < plans; ++r) {
        const auto planData = RGServer::getBusData(r);
        auto cell = list->tableView_cellForRowAtIndexPath(table, IndexPath{0, r});
        // Rows count from 0 and titles from 1, so row 0 reads "方案1:" and row 1 "方案2:".
        EXPECT_EQ(labelText(*cell, 1), "方案" + std::to_string(r + 1) + ":");
        // A plan without a line name is a walk only, and its row says so in place of the name.
        EXPECT_EQ(labelText(*cell, 2), planData->strName.empty() ? "步行即可" : planData->strName);
        EXPECT_EQ(labelText(*cell, 3), "预计时间:");
        EXPECT_EQ(labelText(*cell, 4), std::to_string(planData->iTotalPlayTime) + "分");
        EXPECT_EQ(labelText(*cell, 5), "步行距离:");
        EXPECT_EQ(labelText(*cell, 6), UILibrary::Instance().FormatDist(planData->iWalkDistance));
        EXPECT_EQ(list->tableView_heightForRowAtIndexPath(table, IndexPath{0, r}), 60);
    }
}

TEST_F(BusWalkListsTest, ThePlanListIsTitledAndClearOnBothHeights) {
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    onBothHeights([&](bool tall) {
        // The list is created inside the callback, so each height lays out a screen of its own.
        auto list = CellBase::create<Cell_Rout_BusListData>();
        startWith(list);
        EXPECT_EQ(list->navigationItemOfBar()->title(), "公交方案");
        EXPECT_NE(h->findByText("公交方案"), nullptr);
        EXPECT_TRUE(controlsClear(*h));
        // Pictures are written only when the variable names a folder; the "-tall" suffix keeps the
        // second height from overwriting the first.
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
            h->saveScreenshot(std::string(dir) + "/bus-plans" + (tall ? "-tall" : "") + ".png");
    });
}

TEST_F(BusWalkListsTest, AShortTripOffersTheWalkAloneAsAPlanWithoutLines) {
    // The walk is planned only to find a point close to the start: the position of its step 2
    // becomes the end of the bus trip. It is copied into near before the second plan() replaces
    // the route.
    ASSERT_TRUE(plan(UICalcMethod::kModelWalk, kBusFrom, kBusTo));
    const GeoLocation near = RGServer::getWalkRouteDetailInfo(2)->routePos;
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, near));
    ASSERT_GE(RGServer::getBusRouteCount(), 1);
    EXPECT_TRUE(RGServer::getBusData(0)->strName.empty());
    auto list = CellBase::create<Cell_Rout_BusListData>();
    startWith(list);
    auto cell = list->tableView_cellForRowAtIndexPath(*list->mTableView(), IndexPath{0, 0});
    EXPECT_EQ(labelText(*cell, 1), "方案1:");
    EXPECT_EQ(labelText(*cell, 2), "步行即可");
}

TEST_F(BusWalkListsTest, ARideOpensToItsTransferPointAndStops) {
    auto detail = openPlanSteps();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_Rout_BusListData", "Cell_Rout_BusDetailData"}));
    const auto planData = RGServer::getBusData(0);
    EXPECT_EQ(detail->navigationItemOfBar()->title(), "路线详情:" + planData->strName);
    const auto [ride, stops] = firstRide(0);
    ASSERT_GE(ride, 0);
    ExpandableTableCore& table = *detail->expandTable();
    // Each step of the plan is one group, whether or not it has stops.
    EXPECT_EQ(table.getGroupCnt(), planData->iChildCnt);
    touchRow(*detail, ride);
    wait();
    EXPECT_EQ(stack().size(), 3u) << "a ride only opens its group";
    // The extra child is the transfer point, which comes before the stops. With 5 steps and a ride
    // of 4 stops, the ride has 5 children and the table shows 5 + 5 = 10 rows.
    ASSERT_EQ(table.getChildernCnt(ride), static_cast<int>(stops) + 1);
    EXPECT_EQ(table.tableView().numberOfRowsInSection(0), planData->iChildCnt + static_cast<int>(stops) + 1);
    const auto& list = RGServer::getBusRouteStopDatas(0)->at(ride);
    // The loop includes k == stops because child 0 is the transfer point. Child k therefore shows
    // stop entry k - 1: child 1 shows entry 0, and the last child shows the last entry.
    for (int k = 0; k <= static_cast<int>(stops); ++k) {
        auto cell = detail->getChildCell_cellGroupIndexPath_cellChildernIndexPath(table.tableView(), IndexPath{0, ride},
                                                                                  IndexPath{0, k});
        EXPECT_EQ(labelText(*cell, 1), k == 0 ? "换乘点" : list[static_cast<size_t>(k - 1)].strStopName) << k;
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        expectTextClearOfTheChevron(*cell, "stop row " + std::to_string(k));
    }
    auto group = detail->getGroupCell_cellGroupIndexPath(table.tableView(), IndexPath{0, ride});
    // Touching a ride opens its group and no new screen, so it carries no chevron, unlike its stop
    // rows.
    EXPECT_EQ(group->accessoryType(), ui::TableViewCellAccessoryType::None);
    auto* icon = dynamic_cast<ui::ImageView*>(group->viewWithTag(2));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frame(), ui::Rect(6, 9, 25, 25));
}

TEST_F(BusWalkListsTest, AStopRowOpensTheBusMapAtThatStop) {
    // Pairs the child row touched with the stop entry the map must centre on. Child 3 means entry
    // 2, while the transfer point (child 0) and the first stop (child 1) both mean entry 0. The
    // first case needs a ride with at least three stops.
    struct Case {
        int child;
        size_t entry;
    };
    bool planned = false;
    for (const Case c : {Case{3, 2}, Case{0, 0}, Case{1, 0}}) {
        // Only the first round plans the trip; the later ones reopen the lists on the same route.
        auto detail = openPlanSteps(!planned);
        planned = true;
        ASSERT_NE(detail, nullptr);
        const int ride = firstRide(0).first;
        touchRow(*detail, ride);
        // The ride is open by now, so its children start one row below it: for a ride at row 2,
        // child 3 is at row 2 + 1 + 3 = 6.
        touchRow(*detail, ride + 1 + c.child);
        wait();
        // The map takes the place of both the plan list and the steps.
        EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_BW_BusFU"})) << c.child;
        auto map = busMap();
        ASSERT_NE(map, nullptr);
        // The map and the server keep the child number, not the stop entry: touching child 3
        // stores 3, although the centre is entry 2.
        EXPECT_EQ(map->m_iStationIndex, c.child);
        EXPECT_EQ(map->m_iGuidePostion, ride);
        EXPECT_EQ(RGServer::getCurBusStopSelectIndex(), c.child);
        EXPECT_EQ(MapInterface::getMapCenterPoint(), RGServer::getBusRouteStopDatas(0)->at(ride)[c.entry].stopPos)
            << "the bubble at stop entry " << c.entry;
        EXPECT_EQ(UILib_UIDef::getGuideState(), 3);
        // This state is static and outlives the screen, so it is cleared before the next round.
        UILib_UIDef::setAllStateNone();
    }
}

TEST_F(BusWalkListsTest, TheLastAndWalkingStepsOpenTheBusMapWithoutAStop) {
    auto detail = openPlanSteps();
    ASSERT_NE(detail, nullptr);
    const auto planData = RGServer::getBusData(0);
    const int last = planData->iChildCnt - 1;
    // The test rests on the plan ending in a step of type 'E', which has a chevron and opens the
    // map directly.
    ASSERT_EQ(planData->routeAllDetailInfos[static_cast<size_t>(last)].iRouteType, 'E');
    auto cell = detail->getGroupCell_cellGroupIndexPath(detail->expandTable()->tableView(), IndexPath{0, last});
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    touchRow(*detail, last);
    wait();
    auto map = busMap();
    ASSERT_NE(map, nullptr);
    // -1 stands for no chosen stop, on the map and in the server alike. The map then centres on
    // the step's own position.
    EXPECT_EQ(map->m_iStationIndex, -1);
    EXPECT_EQ(map->m_iGuidePostion, last);
    EXPECT_EQ(RGServer::getCurBusStopSelectIndex(), -1);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), planData->routeAllDetailInfos[static_cast<size_t>(last)].routePos);
}

// Returning from the lists: to the bus map under them, a fresh plan list over a plan's
// steps opened from the map, or back one screen without a map.
TEST_F(BusWalkListsTest, TheListsReturnToTheBusMapUnderThem) {
    auto detail = openPlanSteps();
    ASSERT_NE(detail, nullptr);
    touchRow(*detail, RGServer::getBusData(0)->iChildCnt - 1);
    wait();
    auto map = busMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(UILib_UIDef::getIsBusState(), 1);

    map->dealListBtn();
    wait();
    // The steps are pushed over the map, which stays on the stack and is what the lists later
    // return to.
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_BW_BusFU", "Cell_Rout_BusDetailData"}));
    auto steps = std::dynamic_pointer_cast<Cell_Rout_BWListBase>(navi_->viewControllers().back());
    steps->dealReturnBtn();
    wait();
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_BW_BusFU", "Cell_Rout_BusDetailData",
                                                 "Cell_Rout_BusListData"}))
        << "a fresh plan list is pushed";

    // A plan chosen there replaces the steps already on the stack.
    auto plans = std::dynamic_pointer_cast<Cell_Rout_BusListData>(navi_->viewControllers().back());
    // Row 1 is chosen because the steps were first opened for plan 0, so the change of the
    // selected plan can be seen.
    plans->tableView_didSelectRowAtIndexPath(*plans->mTableView(), IndexPath{0, 1});
    wait();
    EXPECT_EQ(RGServer::getCurBusRouteSelectIndex(), 1);
    // The depth stays at four: the old steps are taken out from under the list and new ones are
    // pushed on top of it.
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_BW_BusFU", "Cell_Rout_BusListData",
                                                 "Cell_Rout_BusDetailData"}));

    // Popping the steps brings the same plan list back to the top, so plans is still the screen
    // whose return button is pressed next.
    navi_->popViewControllerAnimated(false);
    wait();
    plans->dealReturnBtn();
    wait();
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_BW_BusFU"})) << "back to the map";
    // It must be the very map object from before, not a new one of the same class.
    EXPECT_EQ(navi_->viewControllers().back(), map);
}

TEST_F(BusWalkListsTest, WithoutABusMapTheListsGoBackOneScreen) {
    auto detail = openPlanSteps();
    ASSERT_NE(detail, nullptr);
    detail->dealReturnBtn();
    wait();
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_Rout_BusListData"}));
    std::dynamic_pointer_cast<Cell_Rout_BWListBase>(navi_->viewControllers().back())->dealReturnBtn();
    wait();
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>"}));
}

TEST_F(BusWalkListsTest, WalkRowsShowTheirStepsAndOpenTheWalkMap) {
    ASSERT_TRUE(plan(UICalcMethod::kModelWalk, kBusFrom, kBusTo));
    const int steps = RGServer::getWalkDetailCnt();
    // Row 2 is chosen further down, so the route needs three steps or more.
    ASSERT_GE(steps, 3);
    auto walk = CellBase::create<Cell_Rout_Walk>();
    startWith(walk);
    EXPECT_EQ(walk->rowCount(), steps);
    EXPECT_EQ(walk->navigationItemOfBar()->title(),
              "路线详情:步行" + UILibrary::Instance().FormatDist(RGServer::getWalkRouteData()->iWalkDistance));
    for (int r = 0; r < steps; ++r) {
        auto cell = walk->tableView_cellForRowAtIndexPath(*walk->tableView(), IndexPath{0, r});
        EXPECT_EQ(labelText(*cell, 1), RGServer::getWalkRouteDetailInfo(r)->strDetail);
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        expectTextClearOfTheChevron(*cell, "walk step " + std::to_string(r));
    }
    walk->tableView_didSelectRowAtIndexPath(*walk->tableView(), IndexPath{0, 2});
    wait();
    // As with the bus, the map replaces the list it was opened from.
    EXPECT_EQ(stack(), (std::vector<std::string>{"PlainCell<1>", "Cell_BW_WalkFU"}));
    auto map = std::dynamic_pointer_cast<Cell_BW_WalkFU>(navi_->viewControllers().back());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_iGuidePostion, 2);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), RGServer::getWalkRouteDetailInfo(2)->routePos);
    // The walk map sets guide state 4, where the bus map sets 3.
    EXPECT_EQ(UILib_UIDef::getGuideState(), 4);
}

}  // namespace
}  // namespace pellox::test
