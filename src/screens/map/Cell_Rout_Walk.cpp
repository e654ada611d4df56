/*
 * Lists the steps of the walk route and opens the follow-up map on the chosen one. The row count
 * is cached by getData when the screen is about to appear, and the table is reloaded after it; the
 * texts are fetched from RGServer row by row. The walk state decides how the list is left: with it
 * on, a map of the same class is replaced, otherwise this list itself makes way for the map.
 */
#include "guide/server/RGServer.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UIRoutRGMethod.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"

using namespace pellox::ui;

Cell_Rout_Walk::~Cell_Rout_Walk() {
    if (m_TableView) {
        // The table was given plain pointers to this screen, so they are cleared before the screen
        // goes.
        m_TableView->setDataSource(nullptr);
        m_TableView->setDelegate(nullptr);
    }
    if (!UILib_UIDef::getIsBusState()) UIRoutRGMethod::Instance().clearBusDetailData();
}

void Cell_Rout_Walk::viewDidLoad() {
    Cell_Rout_BWListBase::viewDidLoad();
    m_TableView = std::make_shared<TableView>(contentFrame());
    m_TableView->setName("tableView");
    m_TableView->setRowHeight(44);
    m_TableView->setDataSource(this);
    m_TableView->setDelegate(this);
    view()->addSubview(m_TableView);
}

void Cell_Rout_Walk::viewWillAppear(bool animated) {
    Cell_Rout_BWListBase::viewWillAppear(animated);
    // The count has to be fresh before reloadData, because the row callback returns the cached
    // value; until the first appearance it is 0 and the table is empty.
    getData();
    if (m_TableView) m_TableView->reloadData();
}

void Cell_Rout_Walk::viewDidAppear(bool animated) {
    Cell_Rout_BWListBase::viewDidAppear(animated);
    const auto walk = RGServer::getWalkRouteData();
    // Without a walk route the title shows the distance for 0.
    setBarTitle("路线详情:步行" + UILibrary::Instance().FormatDist(walk ? walk->iWalkDistance : 0));
}

void Cell_Rout_Walk::getData() { m_iAllocCnt = RGServer::getWalkDetailCnt(); }

int Cell_Rout_Walk::tableView_numberOfRowsInSection(TableView&, int) { return m_iAllocCnt; }

std::shared_ptr<TableViewCell> Cell_Rout_Walk::tableView_cellForRowAtIndexPath(TableView& table,
                                                                             const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = bwlists::makeDetailCell("Cell");
    cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    const int r = path.row;
    const char* icon = "icon_blue_dot.png";
    // The first row wins over the last: with a single step, row 0 gets the walk icon and no
    // destination icon is shown. With 4 steps, rows 0 and 3 get the walk and destination icons,
    // rows 1 and 2 the dot.
    if (r == 0) {
        icon = "icon_walk_s.png";
    } else if (r + 1 == m_iAllocCnt) {
        icon = "icon_dest_s.png";
    }
    const auto step = RGServer::getWalkRouteDetailInfo(r);
    bwlists::fillStepRow(*cell, step ? step->strDetail : std::string(), icon);
    return cell;
}

void Cell_Rout_Walk::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    auto map = CellBase::create<Cell_BW_WalkFU>();
    map->initWithCell_BW_WalkFU_routeIndex(path.row, 0);
    UICalcMethod::Instance().releaseStartPointInfo();
    if (UILib_UIDef::getIsWalkState()) {
        // Takes the first Cell_BW_WalkFU off the stack before pushing the new one, so choosing
        // steps repeatedly does not pile up maps.
        replaceAndPush("Cell_BW_WalkFU", map);
    } else {
        auto keep = shared_from_this();  // this list leaves the stack
        addCellOnMainWhitoutOther_admin(map, true);
    }
}

void Cell_Rout_Walk::dealReturnBtn() {
    RGServer::setRouteDispState_state(bwlists::kItemDestinationBubble, false);
    RGServer::setRouteDispState_state(bwlists::kItemWalkRoute, false);
    if (UILib_UIDef::getIsWalkState()) {
        // The transition is set first and the return itself then runs without its own animation.
        setAnimation_subType(3, 1);
        returnLastCell(false);
    } else {
        returnLastCell(true);
    }
}
