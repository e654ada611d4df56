// Walk and bus routes of a single step, as the reference server answers them when told
// to cut its plans: the list's only row and a follow-up map with previous and next both
// off, where stepping changes nothing (for the bus it still clears the selected stop).
#include <gtest/gtest.h>

#include "BusWalkCase.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"

namespace pellox::test {
namespace {

using ui::IndexPath;

class BusWalkOneStepTest : public BusWalkCase {
  protected:
    // The next plan of the server has one step. The trip is one no other case plans, so
    // that the route facade cannot answer it from the route it holds.
    void planOneStep(int calcModel) {
        ASSERT_TRUE(fault(R"({"fault": "one_step"})"));
        ASSERT_TRUE(plan(calcModel, kBusFrom, GeoLocation(kBusTo.longitude + 2560, kBusTo.latitude)));
    }
    static void expectStuckAtTheOnlyStep(Cell_Map_BW_Base& map, ui::Button& last, ui::Button& next) {
        EXPECT_FALSE(last.isEnabled());
        EXPECT_FALSE(next.isEnabled());
        map.doNextBtn();
        EXPECT_EQ(map.m_iGuidePostion, 0);
        map.doLastBtn();
        EXPECT_EQ(map.m_iGuidePostion, 0);
        EXPECT_FALSE(last.isEnabled());
        EXPECT_FALSE(next.isEnabled());
    }
};

TEST_F(BusWalkOneStepTest, AWalkOfOneStepShowsOneWalkingRowAndAMapWithoutStepping) {
    ASSERT_NO_FATAL_FAILURE(planOneStep(UICalcMethod::kModelWalk));
    ASSERT_EQ(RGServer::getWalkDetailCnt(), 1);
    auto list = CellBase::create<Cell_Rout_Walk>();
    startWith(list);
    EXPECT_EQ(list->rowCount(), 1);
    auto cell = list->tableView_cellForRowAtIndexPath(*list->tableView(), IndexPath{0, 0});
    auto* icon = dynamic_cast<ui::ImageView*>(cell->viewWithTag(2));
    ASSERT_NE(icon, nullptr);
    const ui::Image walking = UILib_Common::Instance().getUIImageObject("icon_walk_s.png");
    ASSERT_FALSE(icon->image().isNull()) << "the walking icon";
    EXPECT_EQ(ui::colorAt(icon->image(), 10, 10), ui::colorAt(walking, 10, 10)) << "walking, not the destination";

    list->tableView_didSelectRowAtIndexPath(*list->tableView(), IndexPath{0, 0});
    wait();
    auto map = std::dynamic_pointer_cast<Cell_BW_WalkFU>(navi_->viewControllers().back());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(MapInterface::getMapCenterPoint(), RGServer::getWalkRouteDetailInfo(0)->routePos);
    expectStuckAtTheOnlyStep(*map, *map->lastBtn(), *map->nextBtn());
    map->sdkMapScalChange(501);
    map->sdkMapScalChange(500);
    EXPECT_FALSE(map->lastBtn()->isEnabled()) << "back to 500: still nothing to step to";
    EXPECT_FALSE(map->nextBtn()->isEnabled());
}

TEST_F(BusWalkOneStepTest, ABusPlanOfOneStepOpensAMapWithoutSteppingThatStillClearsTheStop) {
    ASSERT_NO_FATAL_FAILURE(planOneStep(UICalcMethod::kModelBus));
    ASSERT_GE(RGServer::getBusRouteCount(), 1);
    ASSERT_EQ(RGServer::getBusData(0)->iChildCnt, 1);
    auto map = CellBase::create<Cell_BW_BusFU>();
    map->initWithCell_BW_FU_routeIndex_stationIndex(0, 0, 1);
    startWith(map);
    EXPECT_EQ(RGServer::getCurBusStopSelectIndex(), 1);
    expectStuckAtTheOnlyStep(*map, *map->lastBtn(), *map->nextBtn());
    EXPECT_EQ(RGServer::getCurBusStopSelectIndex(), -1) << "next clears the selected stop even when it cannot move";
}

}  // namespace
}  // namespace pellox::test
