/*
 * Shows the roads found by a search, loads more pages on demand and turns a tapped row into an
 * intersection request. Rows are drawn from a copy of the service's list, which
 * getSearchResultFromEDB refreshes. A tap stores the road's name and starts the request, and the
 * found reply uses that name to push the intersection screen. Each reply handler calls
 * requestEnded before it looks at the state, so a failed or unexpected reply ends the wait too.
 */
#include "screens/search/Cell_Src_RoadSearchResult.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_InterSectionSearch.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr const char* kRoadReuseIdentifier = "Cell_RoadText_Cell";
// The name and the area share this one line, which ends at x = 305. The area is measured from that
// right edge and the name gives up the width it takes.
const Rect kNameFrame(15, 8, 290, 28);
constexpr double kAreaGap = 8;

std::shared_ptr<TableViewCell> makeRoadCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kRoadReuseIdentifier);
    auto name = std::make_shared<Actor_Differ_Color_Label>(kNameFrame);
    name->setTag(Cell_Src_RoadSearchResult::kTagRoadName);
    name->setFont(Font::systemFont(18));
    name->setNumberOfLines(1);
    name->setBackgroundColor(clearColor());
    cell->contentView()->addSubview(name);
    // The area label starts with no width at the right edge. Its real frame depends on the text
    // and is set each time a row is filled.
    auto area = std::make_shared<Label>(Rect(kNameFrame.maxX(), kNameFrame.origin.y, 0, kNameFrame.size.height));
    area->setTag(Cell_Src_RoadSearchResult::kTagRoadArea);
    area->setFont(Font::systemFont(14));
    area->setTextColor(grayColor(0.45f));
    area->setTextAlignment(TextAlignment::Right);
    area->setBackgroundColor(clearColor());
    cell->contentView()->addSubview(area);
    return cell;
}

// The name of the region of the reply's code; empty when the region table has none.
std::string regionName(int32_t code) {
    CityCodeRecord region;
    // Codes of zero or less skip the table, since the cast to unsigned would turn -1 into
    // 4294967295. A missing table or a nonzero return also gives an empty name, which makes the
    // row drop its area.
    UICityCode* regions = code > 0 ? UICityCode::Instance() : nullptr;
    if (!regions || regions->getDataByCityCode_OutData(static_cast<uint32_t>(code), &region) != 0) return {};
    return region.name;
}

}  // namespace

std::shared_ptr<Cell_Src_RoadSearchResult> Cell_Src_RoadSearchResult::initWithSearchRdName_hasKeyName_cityCode(
    const std::string& name, bool hasKeyName, int cityCode) {
    auto screen = CellBase::create<Cell_Src_RoadSearchResult>();
    screen->m_strKeyName = name;
    screen->m_bHasKeyName = hasKeyName;
    screen->m_iCityCode = cityCode;
    return screen;
}

int Cell_Src_RoadSearchResult::totalCount() const { return SrchServerIF::getRoadSearchResultTotalCount(); }

void Cell_Src_RoadSearchResult::getSearchResultFromEDB() { m_arrRoadResults = SrchServerIF::getRoadSearchResultList(); }

void Cell_Src_RoadSearchResult::askPage(int page) {
    m_srchType = kSrchTypePage;
    UISrchMethod::Instance().srchRoadName_city_startPage(m_strKeyName, static_cast<uint32_t>(m_iCityCode), page);
}

void Cell_Src_RoadSearchResult::cancelRequest() { SrchServerIF::cancelRoadSearch(); }

int Cell_Src_RoadSearchResult::srchRoadSucessProtocol(int32_t state) {
    requestEnded();
    // Only an appended page changes the list. Other states just end the request.
    if (state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int Cell_Src_RoadSearchResult::srchRoadFailProtocol(int32_t) {
    requestEnded();
    return 1;
}

int Cell_Src_RoadSearchResult::srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) {
    requestEnded();
    // Three things must hold before a push: the reply is for the one-road kind, something was
    // found, and this screen is still on show. Without the last check a late reply would open a
    // screen over whatever the user has moved on to.
    if (type != kSrchIntersectionOneRoad || state != kSrchStateFound || !cellIsOnShow(this)) return 1;
    // Straight onto the stack: the intersections need no tutorial step.
    if (NavigationController* navi = navigationController())
        navi->pushViewController_animated(Cell_Src_InterSectionSearch::initWithIntersectionRdName_hasKeyName_cityCode(
                                              m_strSrchInterRdName, true, m_iCityCode),
                                          true);
    return 1;
}

int Cell_Src_RoadSearchResult::srchIntersectionFailProtocol_srchType(int32_t, SrchType) {
    requestEnded();
    return 1;
}

int Cell_Src_RoadSearchResult::tableView_numberOfRowsInSection(TableView&, int) { return m_iCurRdCnts(); }

std::shared_ptr<TableViewCell> Cell_Src_RoadSearchResult::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kRoadReuseIdentifier);
    if (!cell) cell = makeRoadCell();
    // A row outside the copied list gets the cell back unfilled instead of reading past the end of
    // the vector.
    if (path.row < 0 || path.row >= m_iCurRdCnts()) return cell;
    const RoadSearchResult& road = m_arrRoadResults[path.row];
    // The area at the right, as wide as its text; the name has the rest.
    double areaWidth = 0;
    if (auto* area = dynamic_cast<Label*>(cell->viewWithTag(kTagRoadArea))) {
        area->setText(regionName(road.m_iCityCode));
        // Rounded up so the text is not cut: a measured width of 41.3 gives 42. An empty text
        // takes no width at all.
        areaWidth = area->textValue().empty() ? 0 : std::ceil(area->font().sizeOfText(area->textValue()).width);
        // The right edge stays at 305, so a width of 42 puts the left edge at 263.
        area->setFrame(Rect(kNameFrame.maxX() - areaWidth, kNameFrame.origin.y, areaWidth, kNameFrame.size.height));
    }
    if (auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(kTagRoadName))) {
        // Cells are reused, so keyword, colours and text are set for every row. An empty keyword
        // replaces the one a reused cell may still hold.
        name->setKeyWord(m_bHasKeyName ? m_strKeyName : std::string());
        name->setkeyColor(Color::rgb(0xFF0000));
        name->setNormalColor(blackColor());
        name->setTextColor(blackColor());
        name->setText(road.m_strRdName);
        Rect frame = kNameFrame;
        // With an area 42 wide the name gets 290 - 42 - 8 = 240 and ends at 255, 8 short of the
        // area. An area wider than 282 would make this negative, hence the floor of 0. Starting
        // from kNameFrame each time gives a reused cell its full width back when the row has no
        // area.
        if (areaWidth > 0) frame.size.width = std::max(0.0, frame.size.width - areaWidth - kAreaGap);
        name->setFrame(frame);
    }
    return cell;
}

void Cell_Src_RoadSearchResult::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.row < 0 || path.row >= m_iCurRdCnts()) return;
    // Kept as a member because the reply carries no road name, and the intersection screen is
    // built from this one.
    m_strSrchInterRdName = m_arrRoadResults[path.row].m_strRdName;
    startRequest(kDialogIntersections);
    m_srchType = kSrchTypeIntersections;
    // The one-road kind has no second road, so that name is passed empty. The city is the one
    // searched in, not the code of the tapped row.
    UISrchMethod::Instance().srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(
        kSrchIntersectionOneRoad, m_strSrchInterRdName, std::string(), static_cast<uint32_t>(m_iCityCode), 1);
}
