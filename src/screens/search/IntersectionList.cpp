/*
 * Draws the loaded intersections from a copy of the service's list and links each row to the
 * results map. m_listType selects the service's list for every read, page request and bubble call,
 * so a subclass settles it once in the constructor. Paging itself is left to SearchPagedList,
 * which is told when a request ends and when a page has arrived.
 */
#include "screens/search/IntersectionList.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/ResultRow.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr const char* kIntersectionReuseIdentifier = "Cell_IntersectionText_Cell";

}  // namespace

// Asked of the service each time, whereas the loaded count is the size of the copy.
int IntersectionList::totalCount() const { return SrchServerIF::getIntersectionSrchResultTotalCount(m_listType); }

void IntersectionList::getSearchResultFromEDB() {
    const std::vector<IntersecionSearchResult>* results = SrchServerIF::getIntersectionSrchResultList(m_listType);
    m_arrIntersectionResults = results ? *results : std::vector<IntersecionSearchResult>();
}

void IntersectionList::askPage(int page) { UISrchMethod::Instance().sreachPage_type(page, m_listType); }

// Back from the map: the row whose bubble was left open comes to the top.
void IntersectionList::notFirstInCell() {
    SearchPagedList::notFirstInCell();
    const int32_t shown = SrchServerIF::getPaoPaoNowPistion(m_listType);
    // No row of the copy matches, so the list stays where it is: with 32 rows loaded, 31 is the
    // last index accepted.
    if (shown < 0 || shown >= m_iCurIntersectionCnts()) return;
    // Reloaded before the scroll, so that the table knows the row it is sent to.
    m_tableView_->reloadData();
    m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, shown}, TableViewScrollPosition::Top, true);
}

int IntersectionList::srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) {
    // Done for every reply, whatever its type or state; only an appended page of this list's own
    // type goes on to pageArrived.
    requestEnded();
    if (type == m_listType && state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int IntersectionList::srchIntersectionFailProtocol_srchType(int32_t, SrchType) {
    requestEnded();
    return 1;
}

int IntersectionList::tableView_numberOfRowsInSection(TableView&, int) { return m_iCurIntersectionCnts(); }

double IntersectionList::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return resultrow::kHeight;
}

std::shared_ptr<TableViewCell> IntersectionList::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kIntersectionReuseIdentifier);
    if (!cell) cell = resultrow::make(kIntersectionReuseIdentifier, 15);
    if (path.row < 0 || path.row >= m_iCurIntersectionCnts()) return cell;
    const IntersecionSearchResult& r = m_arrIntersectionResults[path.row];
    // The second field is the part to draw in red: the whole crossing road name, or nothing when
    // highlightsCrossing() is false.
    resultrow::fill(*cell, {r.m_strSecondRdName, highlightsCrossing() ? r.m_strSecondRdName : std::string(),
                            r.m_iDistance, "与" + r.m_strMainRdName + "的交叉路口", r.m_iDirection});
    return cell;
}

// The map of the results opens with the bubble of the row chosen.
void IntersectionList::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.row < 0 || path.row >= m_iCurIntersectionCnts()) return;
    // The bubble is set before the map is made, and both get the same row; notFirstInCell later
    // asks which one is open.
    SrchServerIF::Srch_openPaoPao_index_admin(m_listType, path.row, false);
    pushToViewController_animated(Cell_OpenMap_Srch::init_MapType_ExternType(path.row, m_listType, -1), true);
}
