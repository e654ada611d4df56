/*
 * Fills in the steps that SearchEntryCell leaves open for a road search, with the history kept in
 * RoadSrchHistory and the city taken from the intersection city record. A search asks for page 1,
 * and the road list asks for further pages itself. Replies arrive in the two protocol methods, and
 * a found one opens that list.
 */
#include "screens/search/Cell_Src_RoadSearch.h"

#include "platform/ui/text/SearchBar.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"
#include "screens/search/RoadSrchHistory.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

int Cell_Src_RoadSearch::areaKind() const { return areachoice::kKindRoadSearch; }

const UICityInfo* Cell_Src_RoadSearch::areaRecord() const { return UILib_UIDef::changeIntersectionCity(); }

std::vector<std::string> Cell_Src_RoadSearch::readHistory() {
    // The store returns an optional, and having no records becomes an empty list.
    return RoadSrchHistory::Instance().getRoadSrchHistroyRecords().value_or(std::vector<std::string>{});
}

void Cell_Src_RoadSearch::storeHistory(const std::string& text) {
    RoadSrchHistory::Instance().insertRoadSrchHistroyRecord(text);
}

void Cell_Src_RoadSearch::clearHistory() { RoadSrchHistory::Instance().clearRoadSrchHistroyRecords(); }

void Cell_Src_RoadSearch::startSearch(const std::string& text) {
    UISrchMethod::Instance().srchRoadName_city_startPage(text, static_cast<uint32_t>(m_iCityCode()), 1);
}

void Cell_Src_RoadSearch::cancelSearch() { SrchServerIF::cancelRoadSearch(); }

int Cell_Src_RoadSearch::srchRoadSucessProtocol(int32_t state) {
    if (isVisable()) cancelDialog();
    // The dialog has been dealt with above whatever the state. The push needs a found reply and
    // this screen on show, so replies meant for the road list on top open nothing here.
    if (state == kSrchStateFound && cellIsOnShow(this))
        pushToViewController_animated(Cell_Src_RoadSearchResult::initWithSearchRdName_hasKeyName_cityCode(
                                          searchui::trimmed(m_searchBar()->textValue()), true, m_iCityCode()),
                                      true);
    return 1;
}

int Cell_Src_RoadSearch::srchRoadFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}
