/*
 * Lets the user choose a start, a destination and a route type, then starts a drive, walk or bus
 * calculation and opens its result. UICalcMethod holds the two points; startPostion and endPostion
 * are plain pointers into it and are read again after calls that may replace the records.
 * calculate sets mavoidDoubleClick to block a second request, and an answer, a failure, a cancel
 * or leaving the screen clears it. The answer comes back through the guidance listener and ends in
 * openResult, which picks the result screen by the model stored at the start. One data source
 * serves the point rows and both route-type tables, told apart by tag.
 */
#include "screens/map/Cell_Src_Route_Calc_Edit.h"

#include <algorithm>

#include "engine/settings/EDBManger.h"
#include "guide/events/RGDelegate.h"
#include "guide/records/RouteRecords.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_RM.h"
#include "screens/map/Cell_Map_Route_View_Select.h"
#include "screens/map/MapTitledButton.h"
#include "screens/widgets/PointInFrame.h"
#include "userdata/store/UserDataInfo.h"

using namespace pellox::ui;

namespace {

const char* const kPlannerMyPosition = "我的位置";
constexpr int32_t kPlannerGravityCentre = 1000003;
constexpr int32_t kPlannerGravityTop = 1000001;
constexpr int kPlannerStartBubble = 18;
constexpr int kPlannerDestBubble = 19;
const Size kRouteTypePanelSize(206, 134);

// Row index of a panel to the route type it stands for.
constexpr int kCarTypeOfRow[] = {1, 2, 3};
// Bus rows are not in type order: row 0 is type 2 (最少步行) and row 1 is type 1 (最少换乘). The order
// here must match m_busRouteType, which is indexed by row, while busTypeTitle is indexed by type.
constexpr int kBusTypeOfRow[] = {2, 1, 3};

// A settings read that fails gives -1: the screen then works with the default type.
int routeTypeSlot(int slot, int fallback) {
    EDBManger& settings = EDBManger::Instance();
    const int value = settings.edb_db_get_single_val(slot);
    // A stored 0 counts as not set, and the default is written back so that later readers of the
    // slot find it. With fallback 2, a 0 stores and returns 2, a -1 returns 2 without writing, and
    // a 3 is returned as it is.
    if (value == 0) settings.edb_db_set_single_val_type(fallback, slot);
    return value <= 0 ? fallback : value;
}

// Takes the slot first, whereas the settings call takes the value first; both are ints, so a
// mix-up would compile.
void setSlot(int slot, int value) { EDBManger::Instance().edb_db_set_single_val_type(value, slot); }

}  // namespace

Cell_Src_Route_Calc_Edit::Cell_Src_Route_Calc_Edit() = default;

Cell_Src_Route_Calc_Edit::~Cell_Src_Route_Calc_Edit() {
    // The sheet and the panels hold this screen as their delegate, so they are detached before it
    // goes.
    if (m_pointSheet) m_pointSheet->setDelegate(nullptr);
    for (auto* panel : {m_carAnimationView.get(), m_busAnimationView.get()})
        if (panel) panel->setDelegate(nullptr);
}

// Indexed by type, starting at 1. An unknown type gives an empty title, which leaves the button
// blank.
std::string Cell_Src_Route_Calc_Edit::carTypeTitle(int type) {
    switch (type) {
        case 1: return "推荐路线";
        case 2: return "距离优先";
        case 3: return "少走高速";
        default: return {};
    }
}

std::string Cell_Src_Route_Calc_Edit::busTypeTitle(int type) {
    switch (type) {
        case 1: return "最少换乘";
        case 2: return "最少步行";
        case 3: return "最省时间";
        default: return {};
    }
}

// --- life cycle --------------------------------------------------------------------------

std::shared_ptr<Button> Cell_Src_Route_Calc_Edit::addButton(const std::string& name, const Rect& frame,
                                                            const std::string& title,
                                                            void (Cell_Src_Route_Calc_Edit::*action)()) {
    // The action captures this as a plain pointer, so a button must not be pressed after the
    // screen is gone.
    return addTitledButton(*view(), name, frame, title, [this, action] { (this->*action)(); });
}

void Cell_Src_Route_Calc_Edit::loadView() {
    setView(std::make_shared<View>(Rect(0, 0, 320, 460)));
    view()->setBackgroundColor(whiteColor());
}

void Cell_Src_Route_Calc_Edit::initMemberVal() {
    Cell_MapBase::initMemberVal();
    m_bIsActionSheet = false;
    // These four lists are indexed by table row. Names and details must keep the same order as
    // each other and as kCarTypeOfRow or kBusTypeOfRow, or a row would store a type other than the
    // one it shows.
    m_carRouteType = {"推荐路线", "距离优先", "少走高速"};
    m_carRouteTypeDetail = {"市内走大路,城间走高速,比较省时间", "偏向走小路,路程较短",
                            "适合跑长途,城市算路不建议使用"};
    m_busRouteType = {"最少步行", "最少换乘", "最省时间"};
    m_busRouteTypeDetail = {"换乘紧凑的线路,适合不愿多走路的您", "减少换乘次数,省去您频频上下车之苦",
                            "选择快捷线路,可第一时间到达目的地"};
}

void Cell_Src_Route_Calc_Edit::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    // Registers for the answers of the calculation; dealCalcRouteFinish and the two failure
    // handlers arrive through this listener. deallocDelegate undoes the steps in reverse order.
    RGDelegate::Instance().setRGDelegate(this);
}

void Cell_Src_Route_Calc_Edit::deallocDelegate() {
    RGDelegate::Instance().deallocRGDelegate(this);
    Cell_MapBase::deallocDelegate();
}

bool Cell_Src_Route_Calc_Edit::isMainKindCell(const ViewController& screen) {
    const CellFactory& factory = CellFactory::Instance();
    // Screens of these kinds stay on the stack when viewDidLoad thins it out, wherever they stand.
    for (const char* name : {"Cell_D_FUDS", "Cell_D_FUGuide", "Cell_BW_BusFU", "Cell_BW_WalkFU", "Cell_Map_FU_Normal"})
        if (factory.isKindOf(screen, name)) return true;
    return false;
}

bool Cell_Src_Route_Calc_Edit::isResultMapCell(const ViewController& screen) {
    const CellFactory& factory = CellFactory::Instance();
    // Asked in two places: viewDidLoad uses it to decide which screens stay, returnBtn to decide
    // where "back" leads.
    return factory.isKindOf(screen, "Cell_OpenMap_Srch") || factory.isKindOf(screen, "Cell_OpenMap_BusSrh");
}

void Cell_Src_Route_Calc_Edit::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    // Search, detail and favourites screens that led here go: "back" reaches the map, or
    // the results on the map with the screens under them when a place was taken from there.
    // Another planner goes wherever it stands.
    if (NavigationController* nav = navigationController()) {
        const Stack all = nav->viewControllers();
        // Index of the highest results screen between the root and the top; 0 means none, as the
        // root is not examined. For map, search, results, detail, planner it becomes 2: indexes 0
        // to 2 and 4 stay, and the detail screen at 3 goes. Without a results screen, just the
        // root, the top, this screen and the main kinds stay.
        size_t results = 0;
        for (size_t i = 1; i + 1 < all.size(); ++i)
            if (isResultMapCell(*all[i])) results = i;
        Stack screens;
        for (size_t i = 0; i < all.size(); ++i) {
            const ViewController& screen = *all[i];
            if (i == 0 || i + 1 == all.size() || &screen == this || isMainKindCell(screen) ||
                (i <= results && !CellFactory::Instance().isKindOf(screen, "Cell_Src_Route_Calc_Edit")))
                screens.push_back(all[i]);
        }
        // The stack is left untouched when nothing was dropped.
        if (screens.size() != all.size()) modifyControllerArray(screens);
    }

    // The rows, the exchange, the calculations and the route-type buttons; the map below.
    m_tableView = std::make_shared<TableView>(Rect(10, 8, 260, 80));
    m_tableView->setName("m_tableView");
    m_tableView->setTag(kTagRows);
    m_tableView->setScrollEnabled(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    addButton("exchangeBtn", Rect(275, 28, 40, 40), "⇅", &Cell_Src_Route_Calc_Edit::exchangeStartDestPosition);
    // The buttons are stored by model number, and showChosenModel walks the indexes 0 to 2, so the
    // model constants must stay in that range.
    m_calcButtons[UICalcMethod::kModelDrive] =
        addButton("calcDriveBtn", Rect(10, 96, 96, 36), "驾车", &Cell_Src_Route_Calc_Edit::calcDrive);
    m_calcButtons[UICalcMethod::kModelWalk] =
        addButton("calcWalkBtn", Rect(112, 96, 96, 36), "步行", &Cell_Src_Route_Calc_Edit::calcWalk);
    m_calcButtons[UICalcMethod::kModelBus] =
        addButton("calcBusBtn", Rect(214, 96, 96, 36), "公交", &Cell_Src_Route_Calc_Edit::calcBus);
    // Remembered before a button is highlighted, because showChosenModel paints the unchosen ones
    // back to this colour.
    m_calcButtonColour = m_calcButtons[UICalcMethod::kModelDrive]->backgroundColor();
    for (auto& button : m_calcButtons) button->setTitleColor_forState(whiteColor(), kControlStateSelected);
    m_btnCarRouteType =
        addButton("m_btnCarRouteType", Rect(5, 138, 100, 34), "", &Cell_Src_Route_Calc_Edit::clickCarRouteTypeBtn);
    m_btnBusRouteType =
        addButton("m_btnBusRouteType", Rect(110, 138, 100, 34), "", &Cell_Src_Route_Calc_Edit::clickBusRouteTypeBtn);
    addButton("returnBtn", Rect(260, 138, 55, 34), "返回", &Cell_Src_Route_Calc_Edit::returnBtn);
    // The map fills the rest of the 460-point view: the lowest buttons end at 138 + 34 = 172, and
    // 176 + 284 = 460.
    if (SDKMap* map = mapPanel()) map->setFrame(Rect(0, 176, 320, 284));

    initRouteAnimationView();
}

void Cell_Src_Route_Calc_Edit::bindME() {
    Cell_MapBase::bindME();
    // The id travels on the guidance-listener path; this subscription stays for the bridge.
    SubscribeEvent_usEventID(EVENT_ID_ROUTE_CALC_FINISH, [this](const auto&) {
        // Passes false because the destination history is stored on the listener path, in
        // dealCalcRouteFinish.
        mavoidDoubleClick = false;
        openResult(false);
    });
}

void Cell_Src_Route_Calc_Edit::showRouteTypes() {
    const int car = routeTypeSlot(kSlotCarChoice, 1);
    const int bus = routeTypeSlot(kSlotBusChoice, 2);
    // The choice slots are copied to the calculation slots on each appearance, so a calculation
    // starts from the types shown on the buttons. chooseRouteType therefore has to write both
    // slots; with the calculation slot alone, the choice would be lost the next time the screen
    // appears.
    setSlot(kSlotCarCalc, car);
    setSlot(kSlotBusCalc, bus);
    m_btnCarRouteType->setTitle_forState(carTypeTitle(car), kControlStateNormal);
    m_btnBusRouteType->setTitle_forState(busTypeTitle(bus), kControlStateNormal);
}

void Cell_Src_Route_Calc_Edit::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    showRouteTypes();
    showChosenModel();
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    UICalcMethod& calc = UICalcMethod::Instance();
    // Brings the points up to date before the two getters are read. Screens opened from here can
    // change a point, so pointers kept from before must not be reused.
    calc.getPostionInfo();
    startPostion = calc.getStartPointInfo();
    endPostion = calc.getEndPointInfo();
    m_tableView->setBackgroundColor(clearColor());
    m_tableView->setTag(kTagRows);
    m_tableView->reloadData();
    // Hides the planner's start and destination bubbles on the map; this repeats on each
    // appearance.
    RGServer::setRouteDispState_state(kPlannerStartBubble, false);
    RGServer::setRouteDispState_state(kPlannerDestBubble, false);
}

void Cell_Src_Route_Calc_Edit::willJustAppear() { loadMainMapInfo(); }

void Cell_Src_Route_Calc_Edit::viewWillDisappear(bool animated) {
    Cell_MapBase::viewWillDisappear(animated);
    // Leaving closed the waiting dialog: as after any close of it, the buttons work again,
    // or a request answered while covered would leave them dead.
    mavoidDoubleClick = false;
    MapInterface::deleteOverlayPopup();
}

// --- route-type panels -------------------------------------------------------------------

std::shared_ptr<Actor_Animation_View> Cell_Src_Route_Calc_Edit::makeRouteTypePanel(int panelTag, int tableTag) {
    // Builds one panel: a background picture with a three-row table on top. The panel tag and the
    // table tag are separate; the table callbacks go by the table tag.
    auto content = std::make_shared<View>(Rect(0, 0, kRouteTypePanelSize.width, kRouteTypePanelSize.height));
    content->setBackgroundColor(clearColor());
    content->setClipsToBounds(true);
    Image background = UILib_Common::Instance().getUIImageObject("routeTypeBg.png");
    if (!background.isNull()) {
        const Size size = background.size();
        // Sets the fixed left and top parts at 60% of the width and 40% of the height, cut to
        // whole points: a 100 by 50 picture gets 60 and 20. A null picture skips this and leaves
        // the panel without a background.
        background = background.stretchableImage(static_cast<int>(size.width * 0.6), static_cast<int>(size.height * 0.4));
    }
    auto backgroundView = std::make_shared<ImageView>(background);
    backgroundView->setFrame(Rect(0, 0, kRouteTypePanelSize.width, kRouteTypePanelSize.height));
    content->addSubview(backgroundView);

    // Three rows of 40 fill the height of 120 exactly, and 12 + 120 = 132 stays inside the panel's
    // 134. Scrolling is off, so a fourth row could not be reached.
    auto table = std::make_shared<TableView>(Rect(2, 12, 200, 120));
    table->setName(tableTag == kTagCarTable ? "carTypeTable" : "busTypeTable");
    table->setTag(tableTag);
    table->setBackgroundColor(clearColor());
    table->setScrollEnabled(false);
    table->setDataSource(this);
    table->setDelegate(this);
    content->addSubview(table);

    auto panel = std::make_shared<Actor_Animation_View>();
    panel->setName(tableTag == kTagCarTable ? "m_carAnimationView" : "m_busAnimationView");
    panel->setTag(panelTag);
    panel->setFrameSize(kRouteTypePanelSize);
    panel->setContentView(content);
    panel->setType(3);
    panel->setDuration(0.2);
    panel->setTimingCurve(1);
    panel->setDelegate(this);
    return panel;
}

void Cell_Src_Route_Calc_Edit::initRouteAnimationView() {
    m_carAnimationView = makeRouteTypePanel(kTagCarPanel, kTagCarTable);
    m_busAnimationView = makeRouteTypePanel(kTagBusPanel, kTagBusTable);
}

Point Cell_Src_Route_Calc_Edit::animationViewOriginPointAtPortraitOrientation(Actor_Animation_View& panel) {
    // A panel opens under its own button: x is 5 or 110 as in viewDidLoad, and y is 174, 2 below
    // the button's end at 172. Moving the buttons means changing these points too. A panel other
    // than the bus one gets the car position.
    return &panel == m_busAnimationView.get() ? Point(110, 174) : Point(5, 174);
}

Point Cell_Src_Route_Calc_Edit::animationViewOriginPointAtLandscapeOrientation(Actor_Animation_View& panel) {
    // Both panels stand 79 further right than in portrait: 110 becomes 189 and 5 becomes 84.
    return &panel == m_busAnimationView.get() ? Point(189, 174) : Point(84, 174);
}

void Cell_Src_Route_Calc_Edit::clickCarRouteTypeBtn() {
    // The other panel is closed first, as the two would overlap: the car panel reaches from 5 to
    // 211 and the bus panel starts at 110.
    if (m_busAnimationView && m_busAnimationView->getOpen()) m_busAnimationView->setOpen(false);
    if (m_carAnimationView) m_carAnimationView->executeActorViewAnimationWithAccessoryView(nullptr);
}

void Cell_Src_Route_Calc_Edit::clickBusRouteTypeBtn() {
    if (m_carAnimationView && m_carAnimationView->getOpen()) m_carAnimationView->setOpen(false);
    if (m_busAnimationView) m_busAnimationView->executeActorViewAnimationWithAccessoryView(nullptr);
}

void Cell_Src_Route_Calc_Edit::closeAnimationView() {
    // Skips panels that are already closed or not yet built, so it can be called at any time.
    for (auto* panel : {m_carAnimationView.get(), m_busAnimationView.get()})
        if (panel && panel->getOpen()) panel->setOpen(false);
}

bool Cell_Src_Route_Calc_Edit::isPointInFrame_point(const View& button, const Point& point) {
    // Compares with the button's own bounds, so the point must be in the button's coordinates;
    // touchesBegan converts it with locationInView.
    return pointInsideFrame(button.bounds(), point);
}

void Cell_Src_Route_Calc_Edit::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    Cell_MapBase::touchesBegan(touches, event);
    // Touches can arrive before viewDidLoad has made the buttons.
    if (touches.empty() || !m_btnCarRouteType || !m_btnBusRouteType) return;
    const Touch& touch = touches.front();
    // A touch beside both type buttons closes the panels. One on a button is left to that button's
    // action, which deals with the open panels itself. The first touch alone counts.
    if (!isPointInFrame_point(*m_btnCarRouteType, touch.locationInView(m_btnCarRouteType.get())) &&
        !isPointInFrame_point(*m_btnBusRouteType, touch.locationInView(m_btnBusRouteType.get())))
        closeAnimationView();
}

void Cell_Src_Route_Calc_Edit::chooseRouteType(bool car, int row) {
    // Guards the row-to-type arrays, which have three entries.
    if (row < 0 || row > 2) return;
    if (car) {
        const int type = kCarTypeOfRow[row];
        // Both slots are written: calculate reads the first, and showRouteTypes restores from the
        // second.
        setSlot(kSlotCarCalc, type);
        setSlot(kSlotCarChoice, type);
        m_btnCarRouteType->setTitle_forState(carTypeTitle(type), kControlStateNormal);
        m_carAnimationView->executeActorViewAnimationWithAccessoryView(nullptr);
    } else {
        // Row 0 of the bus table gives type 2, so 2 is stored and the button shows 最少步行, the same
        // text as the row.
        const int type = kBusTypeOfRow[row];
        setSlot(kSlotBusCalc, type);
        setSlot(kSlotBusChoice, type);
        m_btnBusRouteType->setTitle_forState(busTypeTitle(type), kControlStateNormal);
        m_busAnimationView->executeActorViewAnimationWithAccessoryView(nullptr);
    }
}

// --- tables ------------------------------------------------------------------------------

int Cell_Src_Route_Calc_Edit::numberOfSectionsInTableView(TableView& table) {
    const int tag = table.tag();
    // A range test, so the car table's tag has to lie between those of the point rows and the bus
    // table. Other tables get no section.
    return tag >= kTagRows && tag <= kTagBusTable ? 1 : 0;
}

int Cell_Src_Route_Calc_Edit::tableView_numberOfRowsInSection(TableView& table, int /*section*/) {
    switch (table.tag()) {
        case kTagRows: return 2;
        case kTagCarTable:
        case kTagBusTable: return 3;
        default: return 0;
    }
}

// The frames rely on this height: the point rows need 2 × 40 = 80 and a type table 3 × 40 = 120,
// and neither table scrolls.
double Cell_Src_Route_Calc_Edit::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return 40; }

std::shared_ptr<TableViewCell> Cell_Src_Route_Calc_Edit::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& path) {
    // Keeps the index inside the three-entry text lists even for an unexpected row.
    const int row = std::clamp(path.row, 0, 2);
    if (table.tag() == kTagRows) {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell_Route_Calc_Start");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell_Route_Calc_Start");
            auto icon = std::make_shared<ImageView>(Rect(8, 10, 20, 20));
            // Tags 1 and 2 are how a recycled row finds its icon and name again below, so they
            // must match the lookups.
            icon->setTag(1);
            cell->contentView()->addSubview(icon);
            auto name = std::make_shared<Label>(Rect(36, 0, 220, 40));
            name->setTag(2);
            name->setFont(Font::systemFont(16));
            name->setTextAlignment(TextAlignment::Left);
            cell->contentView()->addSubview(name);
        }
        const bool start = path.row == 0;
        if (auto* icon = dynamic_cast<ImageView*>(cell->contentView()->viewWithTag(1)))
            icon->setImage(UILib_Common::Instance().getUIImageObject(start ? "icon_calc_start.png" : "icon_calc_dest.png"));
        if (auto* name = dynamic_cast<Label*>(cell->contentView()->viewWithTag(2))) {
            // A point that is not set shows an empty name; the row itself stays and can still be
            // tapped to choose one.
            const UserDataInfo* point = start ? startPostion : endPostion;
            name->setText(point ? point->strName() : std::string());
        }
        return cell;
    }
    const bool car = table.tag() == kTagCarTable;
    // Separate reuse names keep car and bus rows apart, and the colour, fonts and texts are set
    // anew for recycled rows too.
    const std::string reuse = car ? "Car_Type" : "Bus_Type";
    auto cell = table.dequeueReusableCellWithIdentifier(reuse);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, reuse);
    cell->setBackgroundColor(clearColor());
    cell->textLabel()->setTextColor(blackColor());
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->detailTextLabel()->setFont(Font::systemFont(11));
    cell->textLabel()->setText(car ? m_carRouteType[row] : m_busRouteType[row]);
    cell->detailTextLabel()->setText(car ? m_carRouteTypeDetail[row] : m_busRouteTypeDetail[row]);
    return cell;
}

void Cell_Src_Route_Calc_Edit::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    switch (table.tag()) {
        case kTagRows: openPointSheet(path.row); break;
        case kTagCarTable: chooseRouteType(true, path.row); break;
        case kTagBusTable: chooseRouteType(false, path.row); break;
        default: break;
    }
}

// --- point sheets ------------------------------------------------------------------------

void Cell_Src_Route_Calc_Edit::openPointSheet(int row) {
    closeAnimationView();
    // Remembers which end is being edited for the sheet's answer; a row other than 1 counts as the
    // start.
    m_bIsClickStart = row != 1;
    const UserDataInfo* point = m_bIsClickStart ? startPostion : endPostion;
    // An end that is unset, unnamed or already "我的位置" gets the sheet without that entry. The flag
    // is kept because the answer's index has to be read by the sheet that was shown.
    m_bIsClickThree = !point || point->strName().empty() || point->strName() == kPlannerMyPosition;
    if (m_bIsClickThree) threeSelectSheet();
    else fourSelectSheet();
}

void Cell_Src_Route_Calc_Edit::threeSelectSheet() {
    // showToast reads this flag to place its text while the sheet is up.
    m_bIsThreeActionSheet = true;
    m_pointSheet = std::make_shared<ActionSheet>("", this, "取消", "", std::vector<std::string>{"搜索", "图上选择", "我的收藏"});
    m_pointSheet->setName("pointSheet");
    // Set before the sheet is shown, and cleared in actionSheet_didDismissWithButtonIndex.
    m_bIsActionSheet = true;
    m_pointSheet->showInView(view());
}

void Cell_Src_Route_Calc_Edit::fourSelectSheet() {
    m_bIsThreeActionSheet = false;
    m_pointSheet = std::make_shared<ActionSheet>(
        "", this, "取消", "", std::vector<std::string>{kPlannerMyPosition, "搜索", "图上选择", "我的收藏"});
    m_pointSheet->setName("pointSheet");
    m_bIsActionSheet = true;
    m_pointSheet->showInView(view());
}

void Cell_Src_Route_Calc_Edit::actionSheet_clickedButtonAtIndex(ActionSheet& sheet, int index) {
    // Sheets opened by the base class share this callback and are passed on to it.
    if (&sheet != m_pointSheet.get()) {
        Cell_MapBase::actionSheet_clickedButtonAtIndex(sheet, index);
        return;
    }
    // The three-entry sheet has no "我的位置": its indexes shift by one.
    const int entry = m_bIsClickThree ? index + 1 : index;
    // An index past the last choice does nothing: index 3 of the three-entry sheet becomes entry
    // 4, and index 4 of the other sheet stops here as well.
    if (index >= 4 || entry >= 4) return;
    switch (entry) {
        case 0: {
            const GeoLocation position = UILib_RM::Instance().UILib_MM_GetUFOAbsPosition();
            UserDataInfo* point = m_bIsClickStart ? startPostion : endPostion;
            if (point) {
                // The record is updated in place when there is one; UICalcMethod then gets the
                // same position and name, which also covers an end that had no record.
                point->setStLocation(position);
                point->setStrName(kPlannerMyPosition);
            }
            UICalcMethod& calc = UICalcMethod::Instance();
            if (m_bIsClickStart) calc.setStartOff_strName(position, kPlannerMyPosition);
            else calc.setDestination_strName(position, kPlannerMyPosition);
            // The wrapper may have made new records.
            startPostion = calc.getStartPointInfo();
            endPostion = calc.getEndPointInfo();
            m_tableView->reloadData();
            break;
        }
        case 1:
            pushToViewController_animated(CellFactory::Instance().makeCell("Cell_Src_Main"), true);
            break;
        case 2: {
            auto pick = CellBase::create<Cell_Map_Route_View_Select>();
            // Tells the picker which end it is choosing for, so the flag set by openPointSheet
            // must still hold here.
            pick->initWithCell_Rout_View_Select_isFromCacl(m_bIsClickStart, true);
            pushToViewController_animated(pick, false);
            break;
        }
        case 3:
            pushToViewController_animated(CellFactory::Instance().makeCell("Cell_Favorite_All"), true);
            break;
        default: break;
    }
}

void Cell_Src_Route_Calc_Edit::actionSheet_didDismissWithButtonIndex(ActionSheet& sheet, int /*index*/) {
    // Another sheet being dismissed must not clear the flag while the point sheet is up.
    if (&sheet == m_pointSheet.get()) m_bIsActionSheet = false;
}

void Cell_Src_Route_Calc_Edit::showToast(const std::string& text) {
    // While a point sheet is up, the text is placed by the sheet's size, centre for three entries
    // and top for four. Otherwise the base class places it.
    if (m_bIsActionSheet) showToast_gravity(text, m_bIsThreeActionSheet ? kPlannerGravityCentre : kPlannerGravityTop);
    else Cell_MapBase::showToast(text);
}

// --- rows, exchange, return --------------------------------------------------------------

void Cell_Src_Route_Calc_Edit::exchangeStartDestPosition() {
    UICalcMethod& calc = UICalcMethod::Instance();
    calc.exchangeStartAndDestination();
    // Both pointers are read again after the exchange, so the rows do not depend on whether
    // records or their contents were swapped.
    startPostion = calc.getStartPointInfo();
    endPostion = calc.getEndPointInfo();
    m_tableView->reloadData();
}

void Cell_Src_Route_Calc_Edit::returnBtn() {
    UICalcMethod::Instance().releaseStartPointInfo();
    UICalcMethod::Instance().releaseEndPointInfo();
    // The records have just been released, so the pointers are dropped before anything can draw
    // from them.
    startPostion = endPostion = nullptr;
    NavigationController* nav = navigationController();
    const Stack screens = nav ? nav->viewControllers() : Stack();
    // The size test comes first because size() - 2 would wrap around on a stack of one.
    // viewDidLoad removed the screens between the results and this planner, so a results screen is
    // looked for directly below.
    if (screens.size() > 1 && screens.back().get() == this && isResultMapCell(*screens[screens.size() - 2]))
        returnLastCell(false);  // back to the results the place was taken from
    else
        MaxReturnEdit(false);
}

void Cell_Src_Route_Calc_Edit::initInfo() {
    // A running simulation is stopped before its state is changed; with status 0 nothing happens.
    if (SimulatorGuide::Instance().getSimulatorStatus() != 0) {
        UICalcMethod::Instance().rgStopGuide();
        RGServer::changeDSState(1);
    }
}

// --- calculation -------------------------------------------------------------------------

void Cell_Src_Route_Calc_Edit::calculate(int model) {
    closeAnimationView();
    if (mavoidDoubleClick) return;
    // Set before the request goes out, so a second tap is dropped until an answer, a failure, a
    // cancel or leaving the screen clears it.
    mavoidDoubleClick = true;
    UICalcMethod& calc = UICalcMethod::Instance();
    // The type must be set before the calculation starts. Walking has no type and leaves the
    // setting as it was.
    if (model == UICalcMethod::kModelDrive) calc.setRGCaclType(routeTypeSlot(kSlotCarCalc, 1));
    else if (model == UICalcMethod::kModelBus) calc.setRGCaclType(routeTypeSlot(kSlotBusCalc, 2));
    if (!calc.startCalc_calcModel_isUseMyPosition(this, model, false)) {
        // A refused start brings no answer to wait for, so the buttons are released here and no
        // dialog is opened.
        mavoidDoubleClick = false;
        return;
    }
    // openResult chooses the result screen by this value when the answer arrives. A refused
    // request does not change it.
    m_iCalcModel = model;
    showChosenModel();
    RGServer::setGuideRouteModle(model);
    // The id given here is what dialogRespond_clickedButtonAtIndex compares with m_iFlag to
    // recognise this dialog.
    creatDialog_message_title_type(kDialogIdCalc, "搜索中...", "路线计算中...", kDialogWaitCancel);
}

void Cell_Src_Route_Calc_Edit::showChosenModel() {
    // Whichever way the planner was opened: back from a result, after guidance gave up,
    // from a bubble or a detail screen.
    const int asked = UICalcMethod::Instance().getAskedModel();
    for (int model = 0; model < 3; ++model) {
        Button* button = m_calcButtons[model].get();
        if (!button) continue;
        const bool chosen = model == asked;
        button->setSelected(chosen);
        button->setBackgroundColor(chosen ? Color::rgb(0x2F6FB6) : m_calcButtonColour);
    }
}

void Cell_Src_Route_Calc_Edit::openResult(bool storeHistory) {
    UICalcMethod& calc = UICalcMethod::Instance();
    std::shared_ptr<CellBase> result;
    bool animated = true;
    RouteCalcInfo info;
    // The model decides both the summary kept for the history and the screen to open; anything but
    // drive or bus is treated as a walk. The drive overview is pushed without animation, the two
    // lists with it.
    switch (m_iCalcModel) {
        case UICalcMethod::kModelDrive:
            info = RGServer::getDriveRouteCalcInfo();
            result = CellFactory::Instance().makeCell("Cell_Map_AllRouteView");
            animated = false;
            break;
        case UICalcMethod::kModelBus:
            info = RGServer::getBusCalcInfo();
            result = CellFactory::Instance().makeCell("Cell_Rout_BusListData");
            break;
        default:
            info = RGServer::getWalkCalcInfo();
            result = CellFactory::Instance().makeCell("Cell_Rout_Walk");
            break;
    }
    if (storeHistory) calc.setDestHistory(info);
    // If the factory gives no screen, nothing is pushed, but the waiting dialog is still closed
    // below.
    if (result) pushToViewController_animated(result, animated);
    cancelDialog();
}

int Cell_Src_Route_Calc_Edit::dealCalcRouteFinish() {
    mavoidDoubleClick = false;  // answered, on top or not
    // With another screen on top the answer is not taken: 0 is returned, no result opens and no
    // history is stored. The flag was cleared before this test, so the buttons work when the
    // planner is uncovered.
    if (!cellIsOnShow(this)) return 0;
    openResult(true);
    return 1;
}

void Cell_Src_Route_Calc_Edit::answerCalcEnd() {
    mavoidDoubleClick = false;
    // The flag is cleared in either case, but the dialog is closed just when this screen is on
    // show.
    if (cellIsOnShow(this)) Cell::cancelDialog();
}

int Cell_Src_Route_Calc_Edit::dealCalcRouteFail() {
    answerCalcEnd();
    // Returns 1 even when the planner is covered, unlike dealCalcRouteFinish, which returns 0
    // then.
    return 1;
}

int Cell_Src_Route_Calc_Edit::dealCalcRouteNetFail() {
    answerCalcEnd();
    return 1;
}

void Cell_Src_Route_Calc_Edit::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    // Dialogs with another id belong to the base class.
    if (m_iFlag != kDialogIdCalc) {
        Cell_MapBase::dialogRespond_clickedButtonAtIndex(dialog, index);
        return;
    }
    if (index != 0) return;
    // Button 0 of the waiting dialog withdraws the request from the server and then frees the
    // buttons for a new one.
    RGServer::CancelCalcRoute();
    mavoidDoubleClick = false;
}

void Cell_Src_Route_Calc_Edit::cancelDialog() {
    // Closing the dialog through this method also ends the wait, so the calculation buttons cannot
    // stay blocked without a dialog to cancel.
    mavoidDoubleClick = false;
    Cell::cancelDialog();
}
