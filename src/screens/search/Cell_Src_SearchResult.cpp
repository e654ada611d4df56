/*
 * Lists the places found by a name or an around search and opens the map at the tapped one. The
 * kind given at creation selects the service's result list, the page and cancel requests, the
 * title and which replies are accepted. Each appearance copies the results afresh, reloads the
 * table and scrolls to the position the service holds for that kind. Row count, row contents and
 * taps then work from that copy.
 */
#include "screens/search/Cell_Src_SearchResult.h"

#include <cmath>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICommonMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/ResultRow.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr uint32_t kClassIconGroup = 0x0C170000;
constexpr const char* kReuseIdentifier = "Cell_SotyResult";

// The row of "Cell_TextText_Cell", with the class icon left of the name.
std::shared_ptr<TableViewCell> makeResultCell() {
    auto cell = resultrow::make(kReuseIdentifier, 28);
    auto icon = std::make_shared<ImageView>(Rect(9, 14, 10, 10));
    icon->setTag(Cell_Src_SearchResult::kTagClassIcon);
    icon->setBackgroundColor(clearColor());
    cell->contentView()->addSubview(icon);
    return cell;
}

}  // namespace

std::shared_ptr<Cell_Src_SearchResult> Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(
    const std::string& name, bool hasKeyName, SrchType type) {
    auto screen = CellBase::create<Cell_Src_SearchResult>();
    screen->m_strKeyName = name;
    screen->m_bHasKeyName = hasKeyName;
    screen->m_iSrchType = type;
    screen->m_iCurPoiCnt_ = 0;
    screen->m_iTotalPoiCnt_ = 0;
    return screen;
}

std::string Cell_Src_SearchResult::title() const {
    // Every kind other than kSrchName gets the around title.
    return (m_iSrchType != kSrchName ? "周边搜索结果:" : "名称搜索结果:") + m_strKeyName;
}

void Cell_Src_SearchResult::viewWillAppear(bool animated) {
    SearchPagedList::viewWillAppear(animated);
    // The position is an index into the results, so it is used only after the table has been
    // reloaded with them. With 10 rows loaded, 0 to 9 scroll to that row, while a negative value
    // or 12 leaves the table where it is.
    const int last = SrchServerIF::getPaoPaoNowPistion(m_iSrchType);
    getSearchResultFromEDB();
    m_tableView_->reloadData();
    if (last >= 0 && last < m_iCurPoiCnt_)
        m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, last}, TableViewScrollPosition::Top, true);
}

void Cell_Src_SearchResult::askPage(int page) { UISrchMethod::Instance().sreachPage_type(page, m_iSrchType); }

void Cell_Src_SearchResult::cancelRequest() { SrchServerIF::Srch_setReqCancel(m_iSrchType); }

void Cell_Src_SearchResult::getSearchResultFromEDB() {
    const std::vector<SearchRslt>* results = SrchServerIF::getPOISearchResult(m_iSrchType);
    // The service may return null for a kind, which becomes an empty list. The copy keeps the rows
    // steady if the service's own list changes later.
    m_poiSrchResltArray = results ? *results : std::vector<SearchRslt>();
    m_iTotalPoiCnt_ = SrchServerIF::getPOISearchResultTotalCount(m_iSrchType);
    // The number of rows loaded so far, which can be below the total while further pages remain.
    m_iCurPoiCnt_ = static_cast<int>(m_poiSrchResltArray.size());
}

const SearchRslt* Cell_Src_SearchResult::resultAt(int index) const {
    // The pointer refers into the copied vector, so it must not be kept across
    // getSearchResultFromEDB, which replaces the contents. An index out of range gives null, and
    // both callers check for it.
    if (index < 0 || index >= static_cast<int>(m_poiSrchResltArray.size())) return nullptr;
    return &m_poiSrchResltArray[index];
}

int Cell_Src_SearchResult::tableView_numberOfRowsInSection(TableView&, int) { return m_iCurPoiCnt_; }

double Cell_Src_SearchResult::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return resultrow::kHeight;
}

std::shared_ptr<TableViewCell> Cell_Src_SearchResult::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) cell = makeResultCell();
    const SearchRslt* r = resultAt(path.row);
    if (!r) return cell;
    // The distance is unsigned and the row takes a signed value. The limit turns 3000000000 into
    // 2147483647, where a plain cast would give a negative number.
    resultrow::fill(*cell, {r->poiName, m_bHasKeyName ? m_strKeyName : std::string(),
                            static_cast<int32_t>(std::min<uint32_t>(r->dist, INT32_MAX)), r->addrName, r->distPlayDir});
    // The class code fills the low bits under the icon group: code 5 gives 0x0C170005. A code that
    // needs more than 16 bits would run into the group's bits.
    if (auto* icon = dynamic_cast<ImageView*>(cell->viewWithTag(kTagClassIcon)))
        icon->setImage(UICommonMethod::View_RGBGetBitmap(kClassIconGroup | r->ulClassCode));
    return cell;
}

void Cell_Src_SearchResult::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (!resultAt(path.row)) return;
    // The map receives the row index and the kind, not the record, so the row order must match the
    // service's list for the same place to open.
    pushToViewController_animated(Cell_OpenMap_Srch::init_MapType_ExternType(path.row, m_iSrchType, -1), true);
}

int Cell_Src_SearchResult::srchNameSucessProtocol(int32_t state) {
    // Name replies carry no kind, so an around list has to turn them away itself. Otherwise
    // another screen's reply would end its own pending request.
    if (m_iSrchType != kSrchName) return 1;
    requestEnded();
    if (state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int Cell_Src_SearchResult::srchNameFailProtocol(int32_t) {
    if (m_iSrchType == kSrchName) requestEnded();
    return 1;
}

int Cell_Src_SearchResult::srchAroundSucessProtocol_srchType(int32_t state, SrchType type) {
    // Around replies do carry a kind. Comparing it with this list's kind keeps lists of different
    // kinds from ending each other's requests or taking each other's pages.
    if (type != m_iSrchType) return 1;
    requestEnded();
    if (state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int Cell_Src_SearchResult::srchAroundFailProtocol_srchType(int32_t, SrchType type) {
    if (type == m_iSrchType) requestEnded();
    return 1;
}
