/*
 * Builds the two-road list from both road names and the city, and cancels by the base class's
 * m_listType; unlike the one-road screen it keeps no separate record of the kind last asked for.
 */
#include "screens/search/Cell_Src_InterSectionSearchResult.h"

#include "search/hub/SrchServerIF.h"

std::shared_ptr<Cell_Src_InterSectionSearchResult>
Cell_Src_InterSectionSearchResult::initWithIntersectionRdName_secondRdName_cityCode(const std::string& first,
                                                                                   const std::string& second,
                                                                                   int cityCode) {
    auto screen = CellBase::create<Cell_Src_InterSectionSearchResult>();
    screen->m_strKeyName = first;
    screen->m_strSecondRdName = second;
    screen->m_iCityCode = cityCode;
    return screen;
}

void Cell_Src_InterSectionSearchResult::cancelRequest() { SrchServerIF::cancelIntersectionSearch(m_listType); }
