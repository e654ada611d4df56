/*
 * Fills in the steps that SearchEntryCell leaves open for a name search: the area, the input
 * history, the request and its cancel. History and cancel calls pass kSrchName, so they stay with
 * this kind of search. The reply arrives in the two protocol methods, which open the suggestions
 * or the result list, or just end the wait on failure.
 */
#include "screens/search/Cell_Src_NameSearch.h"

#include "platform/ui/text/SearchBar.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/AreaChoice.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/Cell_Src_Suggest.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

int Cell_Src_NameSearch::areaKind() const { return areachoice::kKindNameSearch; }

const UICityInfo* Cell_Src_NameSearch::areaRecord() const { return UILib_UIDef::changeCity(); }

std::vector<std::string> Cell_Src_NameSearch::readHistory() { return SrchServerIF::SRch_HistrotyInput_GetData(kSrchName); }

void Cell_Src_NameSearch::storeHistory(const std::string& text) {
    SrchServerIF::Srch_HistoryInput_Insert_type(text, kSrchName);
}

void Cell_Src_NameSearch::clearHistory() { SrchServerIF::clearSrchHistoryInputRecords(kSrchName); }

void Cell_Src_NameSearch::startSearch(const std::string& text) {
    UISrchMethod::Instance().sreachName_name(static_cast<uint32_t>(m_iCityCode()), text);
}

void Cell_Src_NameSearch::cancelSearch() { SrchServerIF::Srch_setReqCancel(kSrchName); }

int Cell_Src_NameSearch::srchNameSucessProtocol(int32_t state) {
    // A reply that comes while another screen is on show is ignored, so a page asked for by the
    // stacked result list cannot push a second list from here.
    if (!cellIsOnShow(this)) return 1;
    if (state == kSrchStateSuggestions) {
        pushToViewController_animated(
            Cell_Src_Suggest::initWithCell_Src_Suggest_rluteName(areaTitle(), m_searchBar()->textValue()), true);
    } else if (state == kSrchStateFound) {
        if (isVisable()) cancelDialog();
        // Only the trimmed keyword and the kind are passed on. The result screen reads the hits
        // from the search service itself when it appears.
        pushToViewController_animated(Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(
                                          searchui::trimmed(m_searchBar()->textValue()), true, kSrchName),
                                      true);
    }
    return 1;
}

int Cell_Src_NameSearch::srchNameFailProtocol(int32_t) {
    if (isVisable()) cancelDialog();
    return 1;
}
