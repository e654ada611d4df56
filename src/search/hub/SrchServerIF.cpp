/*
 * Gives the screens one static entry point to the searches and holds no state of its own.
 * Requests, cancels, totals, bubbles, histories and delegates go to the SearchInside hub, while
 * bus, road, intersection and suggestion lists are read straight from their managers. The start
 * calls take ownership of the request; its outcome comes later, through the delegates.
 */
#include "search/hub/SrchServerIF.h"

#include "search/bus/BusSearchManger.h"
#include "search/hub/SearchInside.h"
#include "search/name/NameSearchManger.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

void SrchServerIF::startSearchPOIInfo_reqInfo(SrchType type, std::unique_ptr<SearchReq> request) {
    SearchInside::Instance()->searchIF_search_type(std::move(request), type);
}

void SrchServerIF::startSearchBusInfo(std::unique_ptr<BusSearchReqInfo> request) {
    if (!request) return;
    // Read before the move: the order in which arguments are evaluated is not fixed, so reading it
    // inside the call could meet an emptied pointer. The null test above is needed for this read
    // too.
    const SrchType type = request->m_srchType;
    SearchInside::Instance()->searchIF_search_type(std::move(request), type);
}

void SrchServerIF::startSearchRoadReqInfo(std::unique_ptr<RoadSearchReqInfo> request) {
    if (request) SearchInside::Instance()->searchIF_search_type(std::move(request), kSrchRoad);
}

void SrchServerIF::startSearchIntersectionReqInfo(std::unique_ptr<IntersectionSearchReqInfo> request) {
    if (!request) return;
    const SrchType type = request->m_iIntersectionSrchType;
    SearchInside::Instance()->searchIF_search_type(std::move(request), type);
}

// The pointers lead to the manager's own lists, not copies. Kinds 11 and 13 give the same
// alternative of the variant, so the caller has to remember which kind it asked for.
BusSearchResultList SrchServerIF::getBusSearchResult(SrchType type) {
    const BusSearchManger& bus = *BusSearchManger::Instance();
    switch (type) {
        case kSrchBusRoutesFound: return &bus.srchGetSelectBusRoutes();
        case kSrchBusStationsFound: return &bus.srchGetSelectBusStations();
        case kSrchBusRouteDetail: return &bus.srchGetSelectRouteDetail();
        case kSrchBusRouteStops:
            // The route's stops are the only list here that can be null; the empty alternative is
            // returned then, so a pointer in the variant is never null.
            if (const auto* stops = bus.srchGetBusRouteStops()) return stops;
            return {};
        default: return {};
    }
}

const std::vector<RoadSearchResult>& SrchServerIF::getRoadSearchResultList() {
    return RoadSearchManger::Instance()->srchGetRoadLists();
}

const std::vector<IntersecionSearchResult>* SrchServerIF::getIntersectionSrchResultList(SrchType type) {
    if (type == kSrchIntersectionOneRoad) return &IntersectionSearchManger::Instance()->getOneRdIntecResultList();
    if (type == kSrchIntersectionTwoRoads) return &IntersectionSearchManger::Instance()->getTwoRdIntecResultList();
    return nullptr;
}

// The bus, intersection and road cancels of the header all end here too, so cancelRoadSearch also
// acts on the request queued last, whatever it is.
int SrchServerIF::Srch_setReqCancel(SrchType /*type*/) { return SearchInside::Instance()->setReqCancel(); }

const std::vector<SearchRslt>* SrchServerIF::getPOISearchResult(SrchType type) {
    return SearchInside::Instance()->getSearReult(type);
}

// Also answers for the bus, road and intersection totals, whose functions in the header forward to
// this one with their kind.
int32_t SrchServerIF::getPOISearchResultTotalCount(SrchType type) { return SearchInside::Instance()->getTotleNum(type); }

const std::vector<SuggestSrchRslt>* SrchServerIF::getPOISuggestSearchResult() {
    return NameSearchManger::Instance()->search_getSuggestSearchReult();
}

std::unique_ptr<SrchRequestBase> SrchServerIF::getLastSearchReq(SrchType type) {
    return SearchInside::Instance()->getSrchReq(type);
}

int SrchServerIF::Srch_openPaoPao_index_admin(SrchType type, int32_t index, bool animate) {
    return SearchInside::Instance()->openPaoPao_index_admin(type, index, animate);
}

int SrchServerIF::getPaoPaoState_index(SrchType type, int32_t index) {
    return SearchInside::Instance()->getPaoPaoState_index(type, index);
}

int32_t SrchServerIF::getPaoPaoNowPistion(SrchType type) { return SearchInside::Instance()->getPaoPaoNowPistion(type); }

void SrchServerIF::clearSrchPoiDraw(SrchType type) { SearchInside::Instance()->srchClearDraw(type); }

int32_t SrchServerIF::getSearchPOIState(SrchType type) { return SearchInside::Instance()->getSearchState(type); }

int SrchServerIF::Srch_HistoryInput_Insert_type(const std::string& text, SrchType type) {
    return SearchInside::Instance()->historyInput_Insert_type(text, type);
}

std::vector<std::string> SrchServerIF::SRch_HistrotyInput_GetData(SrchType type) {
    return SearchInside::Instance()->historyInput_getData(type);
}

void SrchServerIF::clearSrchHistoryInputRecords(SrchType type) { SearchInside::Instance()->clearHistroyRecords(type); }

int SrchServerIF::Srch_HistoryCity_Insert_code_type(const std::string& cityName, int32_t code, SrchType type) {
    return SearchInside::Instance()->historyCity_Insert_code_type(cityName, code, type);
}

std::vector<CityHitory> SrchServerIF::SRch_HistrotyCity_GetData(SrchType type) {
    return SearchInside::Instance()->historyCity_getData(type);
}

// The hub receives a bare pointer, which cannot tell when the delegate dies;
// Srch_deallocSrchDelegate is the call that takes it off again.
void SrchServerIF::Srch_setSrchDelegate(SrchProtocol* delegate) {
    SearchInside::Instance()->setSrchClickPaoPaoDelegate(delegate);
}

void SrchServerIF::Srch_deallocSrchDelegate(SrchProtocol* delegate) {
    SearchInside::Instance()->deallocSrchDelegate(delegate);
}
