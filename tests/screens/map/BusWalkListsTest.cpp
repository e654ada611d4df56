// The bus plan list, a plan's steps and the walk steps on the reference server's answers:
// the rows, the steps and stops, and the follow-up map each choice opens.
#include <gtest/gtest.h>

#include "BusWalkCase.h"
#include "guide/server/RGServer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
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

class BusWalkListsTest : public BusWalkCase {};

TEST_F(BusWalkListsTest, PlanRowsShowNumberLinesTimeAndWalk) {
    ASSERT_TRUE(plan(UICalcMethod::kModelBus, kBusFrom, kBusTo));
    const int plans = RGServer::getBusRouteCount();
    ASSERT_GE(plans, 2);
    auto list = CellBase::create<Cell_Rout_BusListData>();
    startWith(list);
    EXPECT_EQ(list->rowCount(), plans);
    ui::TableView& table = *list->mTableView();
    for (int r = 0; r < plans; ++r) {
        const auto planData = RGServer::getBusData(r);
        auto cell = list->tableView_cellForRowAtIndexPath(table, IndexPath{0, r});
        EXPECT_EQ(labelText(*cell, 1), "方案" + std::to_string(r + 1) + ":");
        EXPECT_EQ(labelText(*cell, 2), planData->strName.empty() ? "步行即可" : planData->strName);
        EXPECT_EQ(labelText(*cell, 3), "预计时间:");
        EXPECT_EQ(labelText(*cell, 4), std::to_string(planData->iTotalPlayTime) + "分");
        EXPECT_EQ(labelText(*cell, 5), "步行距离:");
        EXPECT_EQ(labelText(*cell, 6), UILibrary::Instance().FormatDist(planData->iWalkDistance));
        EXPECT_EQ(list->tableView_heightForRowAtIndexPath(table, IndexPath{0, r}), 60);
    }
}

}  // namespace
}  // namespace pellox::test
