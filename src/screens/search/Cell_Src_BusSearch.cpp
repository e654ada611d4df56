/*
 * Runs a two-page screen that searches bus lines or bus stops by name in one city. The segmented
 * control's index is the shared state: it selects the page, the kind of search and the kind of
 * city choice, and a finished swipe writes it back. A submitted text is trimmed, stored in the
 * page's history and sent to the search service, whose answer closes the wait and opens a result
 * list. The views must be built by viewDidLoad before the other handlers run, since these use the
 * bars, tables and page view without checking them.
 */
#include "screens/search/Cell_Src_BusSearch.h"

#include <cstring>

#include "engine/events/EventIds.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"
#include "screens/search/Cell_Src_BusStationSrch_Result.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

// Height of the strip between title bar and pages. The control takes 30 of the 40, with 5 left
// free above and below.
constexpr double kSegmentBand = 40;
// Width kept free to the right of each search bar. The button inside it is 84 wide, 3 in from
// either side.
constexpr double kCityButtonWidth = 90;

}  // namespace

// The parts are shared, so one may outlive this screen while another owner holds it; clearing the
// pointers keeps it from calling a destroyed object. The null checks cover a screen whose
// viewDidLoad never ran.
Cell_Src_BusSearch::~Cell_Src_BusSearch() {
    for (auto* table : {m_routeTableView_.get(), m_stationTableView_.get()}) {
        if (!table) continue;
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    for (auto* bar : {m_routeSearchBar_.get(), m_stationSearchBar_.get()})
        if (bar) bar->setDelegate(nullptr);
    if (m_scrollPage_) m_scrollPage_->setDataSourceDelegate(nullptr);
}

void Cell_Src_BusSearch::initMemberVal() {
    // Holds only until cityNameSet() works out the city when the screen is about to appear.
    m_iCityCode_ = searchui::kDefaultAreaCode;
    Cell_Src_Base::initMemberVal();
}

// Registers this screen for the service's answers. deallocDelegate() has to undo it with the same
// pointer.
void Cell_Src_BusSearch::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_BusSearch::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void Cell_Src_BusSearch::bindME() {
    Cell_Src_Base::bindME();
    // Second half of the city button's path: dealCityChange() may have to wait for the city table,
    // and this event reports that it is ready.
    SubscribeEvent_usEventID(EVENT_ID_CITY_CODE_UPDATED, [this](const auto&) { dealCityCodeUpdataFinish(); });
}

// Builds one page and fills the caller's three member slots through the references. m_scrollPage_
// must already exist with its final frame, because the page takes its size from it.
std::shared_ptr<View> Cell_Src_BusSearch::makePage(int index, std::shared_ptr<SearchBar>& bar,
                                                   std::shared_ptr<Button>& city, std::shared_ptr<TableView>& table) {
    const Rect frame = m_scrollPage_->bounds();
    auto page = std::make_shared<View>(Rect(0, 0, frame.size.width, frame.size.height));
    page->setName(index == 0 ? "m_busRouteView" : "m_busStationView");
    page->setTag(100 + index);
    page->setBackgroundColor(whiteColor());
    // At a page width of 320 the bar is 230 wide and the button runs from 233 to 317.
    bar = std::make_shared<SearchBar>(Rect(0, 0, frame.size.width - kCityButtonWidth, kSearchBarHeight));
    bar->setName(index == 0 ? "m_routeSearchBar" : "m_stationSearchBar");
    bar->setTag(1);
    bar->setPlaceholder(index == 0 ? "请输入要搜索的公交路线" : "请输入要搜索的公交站点");
    bar->setDelegate(this);
    page->addSubview(bar);
    city = searchui::addButton(*page, index == 0 ? "m_routeCityBtn" : "m_stationCityByn", 2,
                               searchui::kDefaultAreaName,
                               Rect(frame.size.width - kCityButtonWidth + 3, (kSearchBarHeight - 30) / 2,
                                    kCityButtonWidth - 6, 30),
                               [this] { dealCityChange(); });
    city->setBackgroundColor(Color::rgb(0xF2F2F2));
    city->setTitleColor_forState(Color::rgb(0x1F5FBF), kControlStateNormal);
    table = std::make_shared<TableView>(
        Rect(0, kSearchBarHeight, frame.size.width, frame.size.height - kSearchBarHeight));
    table->setName(index == 0 ? "m_routeTableView" : "m_stationTableView");
    table->setTag(3);
    // Both pages' tables use this screen as source and delegate, so the callbacks tell them apart
    // by address, as historyOf() does.
    table->setDataSource(this);
    table->setDelegate(this);
    // The bar keeps the keyboard up: "清除历史输入", the last row, stays above it.
    table->setKeepsClearOfKeyboard(true);
    page->addSubview(table);
    return page;
}

void Cell_Src_BusSearch::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    searchui::addTitleBar(root, "公交搜索", [this] { returnBtn(); });
    const double width = root.bounds().size.width;
    m_segmentControl = std::make_shared<SegmentedControl>(std::vector<std::string>{"线路", "站点"});
    m_segmentControl->setFrame(Rect(10, searchui::kBarHeight + 5, width - 20, kSegmentBand - 10));
    m_segmentControl->setName("m_segmentControl");
    m_segmentControl->setTag(4);
    m_segmentControl->addTarget(ControlEvent::ValueChanged, [this] { segmentIndexChanged(); });
    root.addSubview(m_segmentControl);
    // Has to come before makePage(), which reads the bounds of this view.
    m_scrollPage_ = std::make_shared<Actor_Page_ScrollView>(searchui::belowBar(root, searchui::kBarHeight + kSegmentBand));
    m_scrollPage_->setName("m_scrollPage");
    m_scrollPage_->setTag(5);
    root.addSubview(m_scrollPage_);
    m_busRouteView = makePage(0, m_routeSearchBar_, m_routeCityBtn_, m_routeTableView_);
    m_busStationView = makePage(1, m_stationSearchBar_, m_stationCityByn_, m_stationTableView_);
    m_segmentControl->setSelectedSegmentIndex(0);
    // Both histories are read before the pages are first shown, so the tables have their rows from
    // the start.
    readHistory(kRouteHistory);
    readHistory(kStationHistory);
    // Must be filled before the page view gets its data source and reloads:
    // scrollView_viewForPageIndex() answers null while the list is empty.
    m_arrPageViews = {m_busRouteView, m_busStationView};
    m_scrollPage_->setPageControlHide(true);
    m_scrollPage_->setDataSourceDelegate(this);
    m_scrollPage_->reloadData();
}

void Cell_Src_BusSearch::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // Done at each appearance, so that a city chosen on the city screen shows on the buttons and
    // is used by the next search.
    cityNameSet();
    portraitActorPostion(0);
}

void Cell_Src_BusSearch::viewDidAppear(bool animated) {
    Cell_Src_Base::viewDidAppear(animated);
    // Only the line page raises the keyboard by itself; on the stop page the user taps the bar.
    if (m_segmentControl->selectedSegmentIndex() == 0) m_routeSearchBar_->becomeFirstResponder();
}

void Cell_Src_BusSearch::portraitActorPostion(int) {
    // A negative index, meaning no segment is selected, becomes 0; cast to size_t below it would
    // point far outside the page list.
    const int index = std::max(0, m_segmentControl->selectedSegmentIndex());
    SearchBar& bar = barOfPage(index);
    // Read before the page is put back in place, as that can cost the bar its focus; the keyboard
    // returns only if it was up.
    const bool hadKeyboard = bar.isFirstResponder();
    m_scrollPage_->resetPageViewWithView_atPageIndex(m_arrPageViews[static_cast<size_t>(index)], index);
    if (hadKeyboard) bar.becomeFirstResponder();
}

void Cell_Src_BusSearch::returnBtn() { returnLastCell(true); }

SearchBar& Cell_Src_BusSearch::barOfPage(int index) const {
    return index == 0 ? *m_routeSearchBar_ : *m_stationSearchBar_;
}

void Cell_Src_BusSearch::focusPage(int index) { barOfPage(index).becomeFirstResponder(); }

void Cell_Src_BusSearch::segmentIndexChanged() {
    // Everything except 0 counts as page 1, so the index stays within the two pages.
    const int index = m_segmentControl->selectedSegmentIndex() == 0 ? 0 : 1;
    m_scrollPage_->resetPageViewWithView_atPageIndex(m_arrPageViews[static_cast<size_t>(index)], index);
    // Focus moves after the page has been switched, so the keyboard belongs to the bar now on
    // show.
    focusPage(index);
}

int Cell_Src_BusSearch::numberOfPagesInPageScrollView(Actor_Page_ScrollView&) { return 2; }

std::shared_ptr<View> Cell_Src_BusSearch::scrollView_viewForPageIndex(Actor_Page_ScrollView&, int index) {
    // Null for an index out of range, and for every index until viewDidLoad has filled the list.
    if (index < 0 || index >= static_cast<int>(m_arrPageViews.size())) return nullptr;
    return m_arrPageViews[static_cast<size_t>(index)];
}

// Brings the segment in line with the page a swipe ended on. Without this, searches and the city
// choice would still follow the old page, as they go by the segment.
void Cell_Src_BusSearch::scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView&, int index) {
    if (index != 0 && index != 1) return;
    m_segmentControl->setSelectedSegmentIndex(index);
    focusPage(index);
}

void Cell_Src_BusSearch::scrollViewWillBegionDrag_dragPageIndex(Actor_Page_ScrollView&, int index) {
    // The keyboard goes down for the swipe; scrollViewDidEndDecelerating_endIndex() raises it
    // again for the page reached.
    if (index == 0 || index == 1) barOfPage(index).resignFirstResponder();
}

void Cell_Src_BusSearch::scrollViewWillBeginDragging(ScrollView&) {
    // The callback does not look at which view is dragged, so both bars give up the focus.
    m_routeSearchBar_->resignFirstResponder();
    m_stationSearchBar_->resignFirstResponder();
}

// Finds name and code by separate fallbacks. The name comes from the chosen record, then the
// current area, then the default; the code comes from the record if it is not 0, then the current
// area, then the default. Both buttons get the same name, as the pages share one city.
void Cell_Src_BusSearch::cityNameSet() {
    int code = 0;
    const UICityInfo* record = UILib_UIDef::changePublicCarCity();
    // The name is a fixed-size array that may be filled to the end without a terminator, so its
    // length is bounded by the array size.
    std::string name = record ? std::string(record->name, strnlen(record->name, sizeof record->name)) : std::string();
    // Needed even when the record has a name, because the call also supplies the fallback code.
    // The record's code must be applied after it, or it would be overwritten.
    const std::string current = searchui::currentAreaTitle(&code);
    if (name.empty()) name = current;
    if (name.empty()) name = searchui::kDefaultAreaName;
    if (record && record->code != 0) code = record->code;
    m_iCityCode_ = code != 0 ? code : searchui::kDefaultAreaCode;
    m_routeCityBtn_->setTitle_forState(name, kControlStateNormal);
    m_stationCityByn_->setTitle_forState(name, kControlStateNormal);
}

void Cell_Src_BusSearch::readHistory(SrchType type) {
    (type == kRouteHistory ? m_arrRouteHistorys_ : m_arrStationHistorys_) =
        SrchServerIF::SRch_HistrotyInput_GetData(type);
}

// Gives the live list, not a copy, so rows follow the latest readHistory(). Any table other than
// the line table counts as the stop table.
std::vector<std::string>& Cell_Src_BusSearch::historyOf(const TableView& table) {
    return &table == m_routeTableView_.get() ? m_arrRouteHistorys_ : m_arrStationHistorys_;
}

void Cell_Src_BusSearch::saveToEDBWithHistoryData_selectType(const std::string& text, SrchType type) {
    const auto& history = type == kRouteHistory ? m_arrRouteHistorys_ : m_arrStationHistorys_;
    // Only the front entry is compared. With A, B stored, searching A again writes nothing, while
    // searching B is passed to the service.
    if (text.empty() || (!history.empty() && history.front() == text)) return;
    SrchServerIF::Srch_HistoryInput_Insert_type(text, type);
    // Read back from the service rather than inserted here, so the list has the service's own
    // order and content. The caller still has to reload the table.
    readHistory(type);
}

void Cell_Src_BusSearch::searchBarSearchButtonClicked(SearchBar& bar) {
    // The segment, not the bar that called, decides between lines and stops.
    const bool stations = m_segmentControl->selectedSegmentIndex() == 1;
    const std::string text = searchui::trimmed(bar.textValue());
    const bool ours = &bar == m_routeSearchBar_.get() || &bar == m_stationSearchBar_.get();
    // Text made only of blanks is empty after trimming and ends here with a hint, before anything
    // is stored or sent.
    if (!ours || text.empty()) {
        showToast(stations ? "请输入要搜索的公交站点" : "请输入要搜索的公交路线");
        return;
    }
    saveToEDBWithHistoryData_selectType(text, stations ? kStationHistory : kRouteHistory);
    (stations ? m_stationTableView_ : m_routeTableView_)->reloadData();
    searchBusByName(text);
}

void Cell_Src_BusSearch::searchBusByName(const std::string& text) {
    // Kept in a member because cancelling the wait later must name the kind of search that was
    // started, even if the segment has changed since.
    m_iBusType_ = m_segmentControl->selectedSegmentIndex() == 1 ? kSrchBusStation : kSrchBusRoute;
    searchui::showSearchWait(*this, kDialogSearching);
    // Asks for page 1; the result list requests further pages itself.
    UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(static_cast<uint32_t>(m_iCityCode_), 1,
                                                                       m_iBusType_, text);
}

int Cell_Src_BusSearch::tableView_numberOfRowsInSection(TableView& table, int) {
    return searchui::historyRowCount(historyOf(table));
}

std::shared_ptr<TableViewCell> Cell_Src_BusSearch::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                 const IndexPath& path) {
    return searchui::historyCell(table, historyOf(table), path.row, "busSearchHistory");
}

void Cell_Src_BusSearch::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    const bool routes = &table == m_routeTableView_.get();
    SearchBar& bar = routes ? *m_routeSearchBar_ : *m_stationSearchBar_;
    // The dialog id differs by table, so that dialogRespond_clickedButtonAtIndex() knows which
    // history to clear. The bar takes the focus only when the helper returns true.
    if (searchui::historyRowTapped(*this, table, path, historyOf(table),
                                   routes ? kDialogClearRoutes : kDialogClearStations, bar))
        bar.becomeFirstResponder();
}

void Cell_Src_BusSearch::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    const int id = dialogId();
    // Whichever button closes the wait, the running search is cancelled.
    if (id == kDialogSearching) {
        SrchServerIF::cancelBusSearch(m_iBusType_);
        return;
    }
    // Clearing needs the button with index 0; another button, or a dialog with a different id,
    // changes nothing.
    if ((id != kDialogClearRoutes && id != kDialogClearStations) || index != 0) return;
    const SrchType type = id == kDialogClearRoutes ? kRouteHistory : kStationHistory;
    SrchServerIF::clearSrchHistoryInputRecords(type);
    // The cached list must be read again before the reload, or the table would still show the
    // cleared entries.
    readHistory(type);
    (type == kRouteHistory ? m_routeTableView_ : m_stationTableView_)->reloadData();
}

int Cell_Src_BusSearch::srchBusRouteSucessProtocol(int32_t state) {
    if (state != kSrchStateFound) return 1;
    if (isVisable()) cancelDialog();
    // An empty position and false mark a search by name, so the list asks for its further pages as
    // kSrchBusRoute.
    auto list = Cell_Src_BusRouteSrch_Result::initBusRouteCellAtGeom_cicyCode_routeName_fromStop(
        GeoLocation(), m_iCityCode_, searchui::trimmed(m_routeSearchBar_->textValue()), false);
    if (cellIsOnShow(this)) {
        pushToViewController_animated(std::move(list), true);
        return 1;
    }
    // Deeper in the stack: the list takes the place of the screens above this one, so that
    // back comes here.
    auto* nav = navigation();
    if (!nav) return 1;
    // With Home, this screen, an old list and a detail on the stack, the copy stops after this
    // screen and the result is Home, this screen, new list.
    Stack next;
    for (const auto& screen : nav->viewControllers()) {
        next.push_back(screen);
        if (screen.get() == this) break;
    }
    next.push_back(std::move(list));
    nav->setViewControllers_animated(std::move(next), true);
    return 1;
}

int Cell_Src_BusSearch::srchBusStationSucessProtocol(int32_t state) {
    // Unlike a line answer, a stop answer is dropped when another screen is on top; the stack is
    // not rebuilt for it.
    if (state != kSrchStateFound || !cellIsOnShow(this)) return 1;
    if (isVisable()) cancelDialog();
    pushToViewController_animated(Cell_Src_BusStationSrch_Result::initBusStationCellAtGeom_cicyCode_stationName(
                                      GeoLocation(), m_iCityCode_, searchui::trimmed(m_stationSearchBar_->textValue())),
                                  true);
    return 1;
}

int Cell_Src_BusSearch::srchBusRouteFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}

int Cell_Src_BusSearch::srchBusStationFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}

void Cell_Src_BusSearch::dealCityChange() {
    // Opens the city choice through the callback, at once or after the table has arrived; in the
    // second case dealCityCodeUpdataFinish() carries on with the same flag.
    searchui::openAreaChoiceWhenReady(*this, m_bCityCodeUpdata_, kDialogCityTable, [this] { openCityChange(); });
}

void Cell_Src_BusSearch::dealCityCodeUpdataFinish() {
    searchui::areaTableReady(*this, m_bCityCodeUpdata_, [this] { openCityChange(); });
}

void Cell_Src_BusSearch::openCityChange() {
    // The transition is set just before the push, which therefore runs with its own animation off.
    setAnimation_subType(5, 0);
    // The kind follows the page on show, so lines and stops each get their own city choice.
    const int kind = m_segmentControl->selectedSegmentIndex() == 1 ? areachoice::kKindBusStops
                                                                   : areachoice::kKindBusLines;
    pushToViewController_animated(Cell_Src_City_Change::initWithCell_City_Change_cityCode(kind, m_iCityCode_), false);
}
