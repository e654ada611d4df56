/*
 * Shows one bus plan as an expandable list: a group row for a step, and under a ride its transfer
 * point and stops. The rows are read from RGServer afresh in the callbacks, by the plan index
 * selected there, while the title and the follow-up map use the plan passed to initDetailData; the
 * two indexes have to name the same plan for the screen to be consistent. lookOf decides how a
 * step is drawn and how it responds to a tap. Choosing a walk, the last step or a stop goes
 * through openStepMap to goBusMap, which takes this list off the stack.
 */
#include <cstdio>

#include "guide/server/RGServer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UIRoutRGMethod.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"

using namespace pellox::ui;

namespace {

constexpr float kStepRowHeight = 44;

const Color kOrange{1.0f, 0.5f, 0.0f, 1.0f};

// How a step row looks by its kind.
struct StepLook {
    const char* icon;
    bool ride;  // orange text, opens its stops
    bool opensMap;
};

// The one place that maps a step kind to its behaviour: ride and opensMap are never both set, and
// a kind not named here gets no icon and ignores taps. The drawing and the tap handler both use
// it, so a new kind added here changes the two together.
StepLook lookOf(int32_t kind) {
    switch (kind) {
        case kRouteLinkBus:
        case kRouteLinkMetro: return {"icon_bus_s.png", true, false};
        case kRouteLinkU: return {"icon_subway_s.png", true, false};
        case kRouteStepLast: return {"icon_dest_s.png", false, true};
        case kRouteLinkWalk:
        case kRouteLinkWalkToo: return {"icon_walk_s.png", false, true};
        default: return {nullptr, false, false};
    }
}

// The stops of step g in the selected plan; null when it has none.
const std::vector<BusStopInfo>* stopsOf(const std::map<int, std::vector<BusStopInfo>>* stops, int group) {
    // The result points into the caller's map, so the caller must hold that map for as long as it
    // uses the list. An empty list counts as none.
    if (!stops) return nullptr;
    const auto it = stops->find(group);
    return it == stops->end() || it->second.empty() ? nullptr : &it->second;
}

}  // namespace

std::shared_ptr<Cell_Rout_BusDetailData> Cell_Rout_BusDetailData::initWithCell_BusDetai(int plan) {
    auto screen = CellBase::create<Cell_Rout_BusDetailData>();
    // The plan has to be set before the screen appears, since viewWillAppear builds the title from
    // m_TitleText.
    screen->initDetailData(plan);
    return screen;
}

Cell_Rout_BusDetailData::~Cell_Rout_BusDetailData() {
    // The table was given this screen as its controller; dropping the delegate keeps a table still
    // held elsewhere from calling a destroyed screen.
    if (m_expandTable) m_expandTable->setExpand_Delegate(nullptr);
    // The step data is cleared with the screen unless the bus state is on at that moment; goBusMap
    // switches that state off before this list leaves.
    if (!UILib_UIDef::getIsBusState()) UIRoutRGMethod::Instance().clearBusDetailData();
}

void Cell_Rout_BusDetailData::initDetailData(int plan) {
    const auto data = RGServer::getBusData(plan);
    m_TitleText = data ? data->strName : std::string();
    m_routIndex = plan;
}

void Cell_Rout_BusDetailData::viewDidLoad() {
    Cell_Rout_BWListBase::viewDidLoad();
    m_expandTable = Actor_Expand_TableView::initWithStyle_controller(contentFrame(), TableViewStyle::Plain, this);
    m_expandTable->setName("m_expandTable");
    view()->addSubview(m_expandTable);
}

void Cell_Rout_BusDetailData::viewWillAppear(bool animated) {
    Cell_Rout_BWListBase::viewWillAppear(animated);
    setBarTitle("路线详情:" + m_TitleText);
}

// --- the steps of the selected plan ------------------------------------------------------

int Cell_Rout_BusDetailData::getTheGroupCnt() {
    const auto plan = RGServer::getBusData(RGServer::getCurBusRouteSelectIndex());
    return plan ? plan->iChildCnt : 0;
}

int Cell_Rout_BusDetailData::getChildCnt(int group) {
    const auto stops = RGServer::getBusRouteStopDatas(RGServer::getCurBusRouteSelectIndex());
    const auto* list = stopsOf(stops.get(), group);
    // One row more than the stops, for the transfer point in front: 5 stops give 6 rows. A step
    // without stops gives 0, so it has no transfer row either.
    return list ? static_cast<int>(list->size()) + 1 : 0;
}

std::shared_ptr<TableViewCell> Cell_Rout_BusDetailData::getGroupCell_cellGroupIndexPath(TableView& table,
                                                                                      const IndexPath& group) {
    auto cell = table.dequeueReusableCellWithIdentifier("BusRsltTop");
    if (!cell) cell = bwlists::makeDetailCell("BusRsltTop");
    // A recycled row may still carry the arrow of a step that opened the map, so it is reset
    // before the new kind is known.
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    const auto step = RGServer::getBusRouteDetailInfo_detailIndex(RGServer::getCurBusRouteSelectIndex(), group.row);
    const StepLook look = lookOf(step ? step->iRouteType : 0);
    bwlists::fillStepRow(*cell, step ? step->strDetail : std::string(), look.icon);
    // Has to follow fillStepRow, which sets the text black; that call also undoes the orange of a
    // recycled ride row.
    if (auto* label = dynamic_cast<Label*>(cell->viewWithTag(bwlists::kLabelTag)); label && look.ride)
        label->setTextColor(kOrange);
    cell->setSelectionStyle(look.opensMap ? TableViewCellSelectionStyle::Blue : TableViewCellSelectionStyle::None);
    if (look.opensMap) cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

std::shared_ptr<TableViewCell> Cell_Rout_BusDetailData::getChildCell_cellGroupIndexPath_cellChildernIndexPath(
    TableView& /*table*/, const IndexPath& group, const IndexPath& child) {
    auto cell = bwlists::makeDetailCell("BusDetailDataCar");
    cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    std::string text = "换乘点";
    if (child.row > 0) {
        const auto stops = RGServer::getBusRouteStopDatas(RGServer::getCurBusRouteSelectIndex());
        const auto* list = stopsOf(stops.get(), group.row);
        // Row 0 is the transfer point, so stop rows are shifted by one: row 1 shows entry 0, and
        // row 6 shows entry 5. An entry past the end leaves the text empty.
        const size_t entry = static_cast<size_t>(child.row - 1);
        text = list && entry < list->size() ? (*list)[entry].strStopName : std::string();
    }
    bwlists::fillStepRow(*cell, text, "icon_blue_dot.png");
    return cell;
}

void Cell_Rout_BusDetailData::groupCellHeight_groupIndexPath_outPut(TableView&, const IndexPath&, float* height) {
    if (height) *height = kStepRowHeight;
}

void Cell_Rout_BusDetailData::childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(TableView&, const IndexPath&,
                                                                                        const IndexPath&,
                                                                                        float* height) {
    if (height) *height = kStepRowHeight;
}

// --- choosing a step ---------------------------------------------------------------------

void Cell_Rout_BusDetailData::groupResponse_didGroupSelectRowAtIndexPath(TableView&, const IndexPath& group) {
    const auto step = RGServer::getBusRouteDetailInfo_detailIndex(RGServer::getCurBusRouteSelectIndex(), group.row);
    if (!step) return;
    const StepLook look = lookOf(step->iRouteType);
    // A ride opens its stops in place; other kinds go to the map if they allow it. Station -1
    // stands for the step as a whole, as no stop was chosen.
    if (look.ride) {
        if (m_expandTable) m_expandTable->openGroup(group.row);
    } else if (look.opensMap) {
        openStepMap(group.row, -1);
    }
}

void Cell_Rout_BusDetailData::childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
    TableView&, const IndexPath& group, const IndexPath& child) {
    // The row is passed unshifted, so station 0 is the transfer point and station 1 the first
    // stop.
    openStepMap(group.row, child.row);
}

void Cell_Rout_BusDetailData::openStepMap(int group, int station) {
    UICalcMethod::Instance().releaseStartPointInfo();
    auto map = CellBase::create<Cell_BW_BusFU>();
    // The group is the step within the plan and m_routIndex the plan itself; swapping these two
    // ints would still compile.
    map->initWithCell_BW_FU_routeIndex_stationIndex(group, m_routIndex, station);
    goBusMap(map);
}

void Cell_Rout_BusDetailData::goBusMap(const std::shared_ptr<Cell_BW_BusFU>& screen) {
    // Must come before the stack change: the destructor reads this state to decide whether the
    // step data is cleared.
    if (UILib_UIDef::getIsBusState()) UILib_UIDef::setIsBusState(0);
    auto keep = shared_from_this();  // this list leaves the stack
    addCellOnMainWhitoutOther_admin(screen, true);
}

void Cell_Rout_BusDetailData::dealReturnBtn() {
    RGServer::setRouteDispState_state(bwlists::kItemDestinationBubble, false);
    RGServer::setRouteDispState_state(bwlists::kItemBusRoute, false);
    if (UILib_UIDef::getIsBusState()) {
        // In the bus state a new plan list is pushed, with the transition set just before and the
        // push's own animation off. Otherwise the screen simply returns to the one below.
        setAnimation_subType(3, 2);
        pushToViewController_animated(CellBase::create<Cell_Rout_BusListData>(), false);
    } else {
        returnLastCell(true);
    }
}
