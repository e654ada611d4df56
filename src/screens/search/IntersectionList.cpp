#include "screens/search/IntersectionList.h"

#include <algorithm>
#include <climits>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr const char* kIntersectionReuseIdentifier = "Cell_IntersectionText_Cell";

// The crossing road and its distance above, the road it crosses below, the direction
// mark right, placed about its centre.
std::shared_ptr<TableViewCell> makeIntersectionCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kIntersectionReuseIdentifier);
    View& content = *cell->contentView();
    auto name = std::make_shared<Actor_Differ_Color_Label>(Rect(15, 6, 215, 26));
    name->setTag(IntersectionList::kTagRoadName);
    name->setFont(Font::systemFont(18));
    name->setNumberOfLines(1);
    auto dist = std::make_shared<Label>(Rect(232, 8, 80, 22));
    dist->setTag(IntersectionList::kTagDistance);
    dist->setFont(Font::systemFont(15));
    dist->setTextColor(grayColor(0.5f));
    dist->setTextAlignment(TextAlignment::Right);
    auto crossing = std::make_shared<Label>(Rect(15, 34, 260, 20));
    crossing->setTag(IntersectionList::kTagCrossing);
    crossing->setFont(Font::systemFont(15));
    crossing->setTextColor(grayColor(0.5f));
    auto mark = std::make_shared<ImageView>(Rect(292, 36, 16, 16));
    mark->setTag(IntersectionList::kTagDirection);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{name, dist, crossing, mark}) {
        part->setBackgroundColor(clearColor());
        content.addSubview(part);
    }
    return cell;
}

}  // namespace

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
    if (shown < 0 || shown >= m_iCurIntersectionCnts()) return;
    m_tableView_->reloadData();
    m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, shown}, TableViewScrollPosition::Top, true);
}

int IntersectionList::srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) {
    requestEnded();
    if (type == m_listType && state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int IntersectionList::srchIntersectionFailProtocol_srchType(int32_t, SrchType) {
    requestEnded();
    return 1;
}

int IntersectionList::tableView_numberOfRowsInSection(TableView&, int) { return m_iCurIntersectionCnts(); }

double IntersectionList::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::shared_ptr<TableViewCell> IntersectionList::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kIntersectionReuseIdentifier);
    if (!cell) cell = makeIntersectionCell();
    if (path.row < 0 || path.row >= m_iCurIntersectionCnts()) return cell;
    const IntersecionSearchResult& r = m_arrIntersectionResults[path.row];
    if (auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(kTagRoadName))) {
        name->setKeyWord(highlightsCrossing() ? r.m_strSecondRdName : std::string());
        name->setkeyColor(Color::rgb(0xFF0000));
        name->setNormalColor(blackColor());
        name->setTextColor(blackColor());
        name->setText(r.m_strSecondRdName);
    }
    if (auto* dist = dynamic_cast<Label*>(cell->viewWithTag(kTagDistance)))
        dist->setText(UILibrary::Instance().FormatDist(std::max(r.m_iDistance, 0)));
    if (auto* crossing = dynamic_cast<Label*>(cell->viewWithTag(kTagCrossing)))
        crossing->setText("与" + r.m_strMainRdName + "的交叉路口");
    if (auto* mark = dynamic_cast<ImageView*>(cell->viewWithTag(kTagDirection))) {
        searchui::setCentredImage(*mark, UILib_Common::Instance().getUIImageObject("search_direction_mark.png"));
        mark->setRotation(Cell_Src_SearchResult::directionRadians(r.m_iDirection));
    }
    return cell;
}

// The map of the results opens with the bubble of the row chosen.
void IntersectionList::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.row < 0 || path.row >= m_iCurIntersectionCnts()) return;
    SrchServerIF::Srch_openPaoPao_index_admin(m_listType, path.row, false);
    pushCellNamed_animated("Cell_OpenMap_Srch", true);
}
