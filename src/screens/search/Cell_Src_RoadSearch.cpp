#include "screens/search/Cell_Src_RoadSearch.h"

#include "engine/events/EventIds.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"
#include "screens/search/RoadSrchHistory.h"
#include "screens/search/SearchScreenParts.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

Cell_Src_RoadSearch::~Cell_Src_RoadSearch() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (m_searchBar) m_searchBar->setDelegate(nullptr);
}

void Cell_Src_RoadSearch::initMemberVal() {
    Cell_Src_Base::initMemberVal();
    m_iCityCode_ = searchui::kDefaultAreaCode;
    m_bCityCodeUpdata = false;
}

void Cell_Src_RoadSearch::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_RoadSearch::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void Cell_Src_RoadSearch::bindME() {
    Cell_Src_Base::bindME();
    SubscribeEvent_usEventID(EVENT_ID_CITY_CODE_UPDATED, [this](const auto&) { dealCityCodeUpdataFinish(); });
}

void Cell_Src_RoadSearch::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    m_naviItem = searchui::addTitleBar(root, "道路搜索", [this] { returnLastCell(); }).item;
    const double width = root.bounds().size.width;
    m_btnCityName = searchui::addButton(root, "m_btnCityName", 1, searchui::kDefaultAreaName,
                                        Rect(width - 125, 7, 120, 30), [this] { dealChangeCity(); });
    m_searchBar = searchui::addSearchBar(root, this, "请输入道路名称或首字母", 2);
    m_tableView = searchui::addTable(root, searchui::kBarHeight + kSearchBarHeight, this, this, 3);
    getHistoryDataFromEDB();
    m_tableView->reloadData();
}

void Cell_Src_RoadSearch::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    cityNameSet();
}

// The bar takes the keyboard once the screen is in the window.
void Cell_Src_RoadSearch::viewDidAppear(bool animated) {
    Cell_Src_Base::viewDidAppear(animated);
    m_searchBar->becomeFirstResponder();
}

void Cell_Src_RoadSearch::returnLastCell() { Cell::returnLastCell(true); }

void Cell_Src_RoadSearch::cityNameSet() {
    const searchui::SearchArea area = searchui::searchArea(UILib_UIDef::changeIntersectionCity());
    m_iCityCode_ = area.code;
    m_btnCityName->setTitle_forState(area.title, kControlStateNormal);
}

void Cell_Src_RoadSearch::getHistoryDataFromEDB() {
    m_arrHistroyRecords_ = RoadSrchHistory::Instance().getRoadSrchHistroyRecords().value_or(std::vector<std::string>{});
}

void Cell_Src_RoadSearch::saveToEDBWithHistoryData(const std::string& text) {
    if (text.empty() || (!m_arrHistroyRecords_.empty() && m_arrHistroyRecords_.front() == text)) return;
    RoadSrchHistory::Instance().insertRoadSrchHistroyRecord(text);
    getHistoryDataFromEDB();
}

void Cell_Src_RoadSearch::searchBarSearchButtonClicked(SearchBar& bar) {
    const std::string text = searchui::trimmed(bar.textValue());
    if (text.empty()) {
        showToast("请输入第一条道路名称或首字母");
        return;
    }
    searchui::showSearchWait(*this, kDialogSearching);
    UISrchMethod::Instance().srchRoadName_city_startPage(text, static_cast<uint32_t>(m_iCityCode_), 1);
    saveToEDBWithHistoryData(text);
    m_tableView->reloadData();
}

void Cell_Src_RoadSearch::scrollViewWillBeginDragging(ScrollView&) { m_searchBar->resignFirstResponder(); }

int Cell_Src_RoadSearch::tableView_numberOfRowsInSection(TableView&, int) {
    return searchui::historyRowCount(m_arrHistroyRecords_);
}

std::shared_ptr<TableViewCell> Cell_Src_RoadSearch::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
    return searchui::historyCell(table, m_arrHistroyRecords_, path.row, "roadSrchSaveContent");
}

void Cell_Src_RoadSearch::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (searchui::isClearHistoryRow(m_arrHistroyRecords_, path.row)) {
        if (!m_arrHistroyRecords_.empty())
            creatDialog_message_title_type(kDialogClearHistory, "", searchui::kClearHistoryQuestion, kDialogYesNo);
        return;
    }
    if (path.row < 0 || path.row >= static_cast<int>(m_arrHistroyRecords_.size())) return;
    m_searchBar->setText(m_arrHistroyRecords_[path.row]);
    m_searchBar->becomeFirstResponder();
}

void Cell_Src_RoadSearch::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (index != 0) return;
    if (dialogId() == kDialogClearHistory) {
        RoadSrchHistory::Instance().clearRoadSrchHistroyRecords();
        getHistoryDataFromEDB();
        m_tableView->reloadData();
        return;
    }
    SrchServerIF::cancelRoadSearch();
}

int Cell_Src_RoadSearch::srchRoadSucessProtocol(int32_t state) {
    if (isVisable()) cancelDialog();
    if (state == kSrchStateFound && cellIsOnShow(this))
        pushToViewController_animated(Cell_Src_RoadSearchResult::initWithSearchRdName_hasKeyName_cityCode(
                                          searchui::trimmed(m_searchBar->textValue()), true, m_iCityCode_),
                                      true);
    return 1;
}

int Cell_Src_RoadSearch::srchRoadFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}

void Cell_Src_RoadSearch::dealChangeCity() {
    if (UICityCode::Instance()->checkAdrCodeState() == 1) {
        m_bCityCodeUpdata = true;
        creatDialog_message_title_type(kDialogCityTable, "数据正在获取中...", "数据正在获取中...", kDialogWait);
        return;
    }
    m_bCityCodeUpdata = false;
    openCityChange();
}

void Cell_Src_RoadSearch::dealCityCodeUpdataFinish() {
    if (!m_bCityCodeUpdata) return;
    m_bCityCodeUpdata = false;
    cancelDialog();
    openCityChange();
}

void Cell_Src_RoadSearch::openCityChange() {
    setAnimation_subType(5, 0);
    pushToViewController_animated(
        Cell_Src_City_Change::initWithCell_City_Change_cityCode(areachoice::kKindRoadSearch, m_iCityCode_), false);
}
