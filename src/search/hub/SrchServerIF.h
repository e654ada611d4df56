// The searches as the screens start and read them: each operation forwards to the hub.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "search/bus/BusSearchRecords.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"
#include "search/road/RoadSearchRecords.h"

// A list a bus search filled: lines (kind 10), stops (11 and 13) or the line's detail (12).
using BusSearchResultList = std::variant<std::monostate, const std::vector<BusRouteBaseInfo>*,
                                         const std::vector<BusStationInfo>*, const std::vector<BusRouteDetailInfo>*>;

class SrchProtocol;

class SrchServerIF {
  public:
    SrchServerIF() = delete;

    // Queues a place search (kinds 0 to 4); the request is the hub's from here on.
    static void startSearchPOIInfo_reqInfo(SrchType type, std::unique_ptr<SearchReq> request);
    // Queue a bus search under its kind (5 to 9), a road search (14) and an intersection
    // search under its kind (15 or 16).
    static void startSearchBusInfo(std::unique_ptr<BusSearchReqInfo> request);
    static void startSearchRoadReqInfo(std::unique_ptr<RoadSearchReqInfo> request);
    static void startSearchIntersectionReqInfo(std::unique_ptr<IntersectionSearchReqInfo> request);
    // Cancels the request queued last, whatever the kind. Returns 1.
    static int Srch_setReqCancel(SrchType type);
    static int cancelBusSearch(SrchType type) { return Srch_setReqCancel(type); }
    static int cancelIntersectionSearch(SrchType type) { return Srch_setReqCancel(type); }
    static int cancelRoadSearch() { return Srch_setReqCancel(kSrchRoad); }

    static BusSearchResultList getBusSearchResult(SrchType type);
    static int32_t getBusSearchResultTotalCount(SrchType type) { return getPOISearchResultTotalCount(type); }
    static const std::vector<RoadSearchResult>& getRoadSearchResultList();
    static int32_t getRoadSearchResultTotalCount() { return getPOISearchResultTotalCount(kSrchRoad); }
    // Kind 15 or 16; null for other kinds.
    static const std::vector<IntersecionSearchResult>* getIntersectionSrchResultList(SrchType type);
    static int32_t getIntersectionSrchResultTotalCount(SrchType type) { return getPOISearchResultTotalCount(type); }

    static const std::vector<SearchRslt>* getPOISearchResult(SrchType type);
    static int32_t getPOISearchResultTotalCount(SrchType type);
    static const std::vector<SuggestSrchRslt>* getPOISuggestSearchResult();
    // A new copy of the kind's last answered request (a SearchReq for the place kinds, an
    // IntersectionSearchReqInfo for 15 and 16), or null.
    static std::unique_ptr<SrchRequestBase> getLastSearchReq(SrchType type);
    static int Srch_openPaoPao_index_admin(SrchType type, int32_t index, bool animate);
    static int getPaoPaoState_index(SrchType type, int32_t index);
    static int32_t getPaoPaoNowPistion(SrchType type);
    static void clearSrchPoiDraw(SrchType type);
    static void clearSrchBusDraw(SrchType type) { clearSrchPoiDraw(type); }
    static int32_t getSearchPOIState(SrchType type);

    static int Srch_HistoryInput_Insert_type(const std::string& text, SrchType type);
    static std::vector<std::string> SRch_HistrotyInput_GetData(SrchType type);
    static void clearSrchHistoryInputRecords(SrchType type);
    static int Srch_HistoryCity_Insert_code_type(const std::string& cityName, int32_t code, SrchType type);
    static std::vector<CityHitory> SRch_HistrotyCity_GetData(SrchType type);

    static void Srch_setSrchDelegate(SrchProtocol* delegate);
    static void Srch_deallocSrchDelegate(SrchProtocol* delegate);
};
