/*
 * Builds search requests from what the screens enter and hands them over without waiting for
 * results. Name and around searches go through SrchServerIF, while bus, road and intersection
 * searches go straight to the SearchInside hub. A new search fills in a fresh request; paging
 * takes the last request of that kind and changes its page alone. Ownership of a request moves
 * along with the call, so it must be complete before it is sent.
 */
#include "screens/framework/UISrchMethod.h"

#include <memory>

#include "map/control/BMKMapControl.h"
#include "screens/framework/UILib_RM.h"
#include "search/bus/BusSearchRecords.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"
#include "search/road/RoadSearchRecords.h"

namespace {

// Both types hold longitude first; keep that order, since swapped coordinates would still compile.
SrchLocation toSrch(const GeoLocation& at) { return SrchLocation{at.longitude, at.latitude}; }

// The bus, road and intersection searches go to the hub as they are; the hub's worker
// picks the manager by the kind.
void queue(std::unique_ptr<SrchRequestBase> request, SrchType kind) {
    // After the move the caller's pointer is empty, so nothing may be set on the request past this
    // point.
    SearchInside::Instance()->searchIF_search_type(std::move(request), kind);
}

}  // namespace

UISrchMethod& UISrchMethod::Instance() {
    static UISrchMethod instance;
    return instance;
}

void UISrchMethod::sreachName_name(uint32_t cityCode, const std::string& name) {
    auto request = std::make_unique<SearchReq>();
    // A name search is placed at the vehicle's matched position, whereas the around search uses
    // the map centre.
    request->location = toSrch(UILib_RM::Instance().UILib_MM_GetUFOAbsPosition());
    // A new search starts at page 1; later pages are asked for through sreachPage_type.
    request->pageInfo = SrchPageInfo{1, kPageCount};
    request->searchName = name;
    request->cityCode = cityCode;
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchName, std::move(request));
}

void UISrchMethod::sreachPage_type(int32_t page, int32_t kind) {
    // Without an earlier request of the kind there is nothing to page through.
    if (kind == kSrchIntersectionOneRoad || kind == kSrchIntersectionTwoRoads) {
        // Intersection requests are a type of their own and go to the hub, so they can't share the
        // SearchReq path below.
        auto last = requestAs<IntersectionSearchReqInfo>(SrchServerIF::getLastSearchReq(kind));
        if (!last) return;
        // Name, city and position stay as they were in the earlier request, so further pages
        // continue the same search even if the vehicle has moved since.
        last->m_stPageInfo = SrchPageInfo{page, kPageCount};
        queue(std::move(last), kind);
        return;
    }
    // Every kind other than the two intersection kinds is taken to have a SearchReq as its last
    // request.
    std::unique_ptr<SearchReq> last = requestAs<SearchReq>(SrchServerIF::getLastSearchReq(kind));
    if (!last) return;
    last->pageInfo = SrchPageInfo{page, kPageCount};
    SrchServerIF::startSearchPOIInfo_reqInfo(kind, std::move(last));
}

void UISrchMethod::aroundSrchWithSrcKind_orClassCode_orName(int32_t kind, int32_t code, const std::string& name) {
    auto request = std::make_unique<SearchReq>();
    // The centre is read when the search starts, so the results belong to the map section the user
    // is looking at, not to the vehicle.
    request->location = toSrch(BMKMapControl::Instance().getMapCenterPoint());
    request->pageInfo = SrchPageInfo{1, kPageCount};
    request->cityCode = 0;
    request->radois = kAroundRadius;
    // Only the field that belongs to the kind is filled: code goes to mintype or activety, and
    // name is ignored unless the kind is kSrchAroundName. Any other kind is sent with none of the
    // three set.
    if (kind == kSrchAroundName) {
        request->searchName = name;
    } else if (kind == kSrchAroundMinType) {
        request->mintype = code;
    } else if (kind == kSrchAroundActivity) {
        request->activety = code;
    }
    SrchServerIF::startSearchPOIInfo_reqInfo(kind, std::move(request));
}

void UISrchMethod::searchBusByCityCode_page_srchType_srchName(uint32_t cityCode, int32_t page, int32_t kind,
                                                              const std::string& name) {
    auto request = std::make_unique<BusSearchReqInfo>();
    request->m_iCityCode = static_cast<int32_t>(cityCode);
    request->m_strName = name;
    // The kind is given twice, inside the request and as the queue's argument; the two must agree.
    request->m_srchType = kind;
    request->m_page = SrchPageInfo{page, kPageCount};
    queue(std::move(request), kind);
}

void UISrchMethod::searchBusByGeom_page_srchType_srchName(const GeoLocation& location, int32_t page, int32_t kind,
                                                          const std::string& name) {
    auto request = std::make_unique<BusSearchReqInfo>();
    // The search is tied to a position instead of a city, so the city code is 0 and m_geom carries
    // the place.
    request->m_iCityCode = 0;
    request->m_strName = name;
    request->m_srchType = kind;
    request->m_geom = toSrch(location);
    request->m_page = SrchPageInfo{page, kPageCount};
    queue(std::move(request), kind);
}

void UISrchMethod::srchRoadName_city_startPage(const std::string& roadName, uint32_t cityCode, int32_t page) {
    auto request = std::make_unique<RoadSearchReqInfo>();
    request->m_iCityCode = static_cast<int32_t>(cityCode);
    request->m_stPageInfo = SrchPageInfo{page, kPageCount};
    request->m_strRoadReqName = roadName;
    queue(std::move(request), kSrchRoad);
}

void UISrchMethod::srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(int32_t kind,
                                                                                      const std::string& first,
                                                                                      const std::string& second,
                                                                                      uint32_t cityCode, int32_t page) {
    // The kind decides how many road names are used. With kSrchIntersectionOneRoad the second name
    // is dropped, and with a kind that is neither of the two no name is set, though the request is
    // still queued.
    auto request = std::make_unique<IntersectionSearchReqInfo>();
    request->m_iIntersectionSrchType = kind;
    request->m_iCityCode = static_cast<int32_t>(cityCode);
    request->m_stPageInfo = SrchPageInfo{page, kPageCount};
    // The vehicle's position goes along with the city code, read at the moment of this call.
    request->m_stGeom = toSrch(UILib_RM::Instance().UILib_MM_GetUFOAbsPosition());
    if (kind == kSrchIntersectionTwoRoads) {
        request->m_strRoadAName = first;
        request->m_strRoadBName = second;
    } else if (kind == kSrchIntersectionOneRoad) {
        request->m_strRoadAName = first;
    }
    queue(std::move(request), kind);
}
