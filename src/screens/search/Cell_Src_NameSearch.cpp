#include "screens/search/Cell_Src_NameSearch.h"

#include <cstring>

#include "engine/events/EventIds.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/Cell_Src_Suggest.h"
#include "screens/search/SearchScreenParts.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr int kCallerNameSearch = 1;

std::string recordName(const UICityInfo& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

}  // namespace

Cell_Src_NameSearch::~Cell_Src_NameSearch() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
    if (m_searchBar_) m_searchBar_->setDelegate(nullptr);
}

void Cell_Src_NameSearch::initMemberVal() {
    Cell_Src_Base::initMemberVal();
    m_iCityCode_ = searchui::kDefaultAreaCode;
    m_bCityCodeUpdata_ = false;
}

void Cell_Src_NameSearch::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_NameSearch::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void Cell_Src_NameSearch::bindME() {
    Cell_Src_Base::bindME();
    SubscribeEvent_usEventID(EVENT_ID_CITY_CODE_UPDATED, [this](const auto&) { dealCityCodeUpdataFinish(); });
}

void Cell_Src_NameSearch::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    const auto bar = searchui::addTitleBar(root, "名称搜索", [this] { returnLastCell(); });
    m_naviItem = bar.item;
    const double width = root.bounds().size.width;
    m_btnCityName_ = searchui::addButton(root, "m_btnCityName", 1, searchui::kDefaultAreaName,
                                         Rect(width - 125, 7, 120, 30), [this] { dealChangeCity(); });
    m_searchBar_ = searchui::addSearchBar(root, this, "请输入关键字或首字母", 2);
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight + kSearchBarHeight, this, this, 3);
}

void Cell_Src_NameSearch::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    readHistory();
    m_tableView_->reloadData();
    cityNameSet();
}

// The bar takes the keyboard once the screen is in the window.
void Cell_Src_NameSearch::viewDidAppear(bool animated) {
    Cell_Src_Base::viewDidAppear(animated);
    m_searchBar_->becomeFirstResponder();
}

void Cell_Src_NameSearch::returnLastCell() { Cell::returnLastCell(true); }

std::string Cell_Src_NameSearch::areaTitle() {
    const UICityInfo* record = UILib_UIDef::changeCity();
    std::string title = record ? recordName(*record) : std::string();
    if (title.empty()) title = searchui::currentAreaTitle(nullptr);
    return title.empty() ? searchui::kDefaultAreaName : title;
}

void Cell_Src_NameSearch::cityNameSet() {
    const UICityInfo* record = UILib_UIDef::changeCity();
    int current = 0;
    searchui::currentAreaTitle(&current);
    if (record && record->code != 0) {
        m_iCityCode_ = record->code;
    } else {
        m_iCityCode_ = current != 0 ? current : searchui::kDefaultAreaCode;
    }
    m_btnCityName_->setTitle_forState(areaTitle(), kControlStateNormal);
}

void Cell_Src_NameSearch::readHistory() { m_historyInput_ = SrchServerIF::SRch_HistrotyInput_GetData(kSrchName); }

void Cell_Src_NameSearch::saveToEDBWithHistoryData(const std::string& keyword) {
    if (keyword.empty()) return;
    if (!m_historyInput_.empty() && m_historyInput_.front() == keyword) return;
    SrchServerIF::Srch_HistoryInput_Insert_type(keyword, kSrchName);
    readHistory();
}

void Cell_Src_NameSearch::searchBarSearchButtonClicked(SearchBar& bar) {
    const std::string keyword = searchui::trimmed(bar.textValue());
    if (keyword.empty()) {
        showToast("请输入关键字或首字母");
        return;
    }
    searchui::showSearchWait(*this, kDialogSearching);
    UISrchMethod::Instance().sreachName_name(static_cast<uint32_t>(m_iCityCode_), keyword);
    saveToEDBWithHistoryData(keyword);
    m_tableView_->reloadData();
}

void Cell_Src_NameSearch::scrollViewWillBeginDragging(ScrollView&) { m_searchBar_->resignFirstResponder(); }

int Cell_Src_NameSearch::tableView_numberOfRowsInSection(TableView&, int) {
    return searchui::historyRowCount(m_historyInput_);
}

std::shared_ptr<TableViewCell> Cell_Src_NameSearch::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
    return searchui::historyCell(table, m_historyInput_, path.row, "searchNameSaveContent");
}

void Cell_Src_NameSearch::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (searchui::isClearHistoryRow(m_historyInput_, path.row)) {
        if (!m_historyInput_.empty())
            creatDialog_message_title_type(kDialogClearHistory, "", searchui::kClearHistoryQuestion, kDialogYesNo);
        return;
    }
    if (path.row < 0 || path.row >= static_cast<int>(m_historyInput_.size())) return;
    m_searchBar_->setText(m_historyInput_[path.row]);
    m_searchBar_->becomeFirstResponder();
}

void Cell_Src_NameSearch::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (index != 0) return;
    if (dialogId() == kDialogClearHistory) {
        SrchServerIF::clearSrchHistoryInputRecords(kSrchName);
        readHistory();
        m_tableView_->reloadData();
        return;
    }
    SrchServerIF::Srch_setReqCancel(kSrchName);
}

int Cell_Src_NameSearch::srchNameSucessProtocol(int32_t state) {
    if (!cellIsOnShow(this)) return 1;
    if (state == kSrchStateSuggestions) {
        pushToViewController_animated(
            Cell_Src_Suggest::initWithCell_Src_Suggest_rluteName(areaTitle(), m_searchBar_->textValue()), true);
    } else if (state == kSrchStateFound) {
        if (isVisable()) cancelDialog();
        pushToViewController_animated(Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(
                                          searchui::trimmed(m_searchBar_->textValue()), true, kSrchName),
                                      true);
    }
    return 1;
}

int Cell_Src_NameSearch::srchNameFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}

void Cell_Src_NameSearch::dealChangeCity() {
    if (UICityCode::Instance()->checkAdrCodeState() == 1) {
        m_bCityCodeUpdata_ = true;
        creatDialog_message_title_type(kDialogCityTable, "数据正在获取中...", "数据正在获取中...", kDialogWait);
        return;
    }
    m_bCityCodeUpdata_ = false;
    openCityChange();
}

void Cell_Src_NameSearch::dealCityCodeUpdataFinish() {
    if (!m_bCityCodeUpdata_) return;
    m_bCityCodeUpdata_ = false;
    cancelDialog();
    openCityChange();
}

void Cell_Src_NameSearch::openCityChange() {
    setAnimation_subType(5, 0);
    pushToViewController_animated(Cell_Src_City_Change::initWithCell_City_Change_cityCode(kCallerNameSearch,
                                                                                         m_iCityCode_),
                                  false);
}
