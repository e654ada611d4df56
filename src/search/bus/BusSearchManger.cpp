/*
 * Runs one bus search from queued request to kept list. The request is first compared with the
 * last answered one of its family, which decides between a cached answer, a further page and a new
 * search; a new search clears the old lists before the request text is built and fetched. The
 * reply is parsed into local records and moved into the worker's copy only when complete. The
 * getters at the end read the shown copy instead, so a finished search is visible to them only
 * after the hand-over.
 */
#include "search/bus/BusSearchManger.h"

#include <cstdio>
#include <cstring>

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "search/bus/BusReplyReader.h"
#include "search/bus/SrchFetch.h"
#include "search/hub/SrchBubbles.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchRun.h"
#include "search/road/RoadReply.h"

namespace {

constexpr int32_t kBusNew = kSrchCodeNew;
constexpr int32_t kBusCached = kSrchCodeCached;
constexpr int32_t kBusNothing = kSrchCodeNothing;
constexpr int32_t kBusRefused = kSrchCodeRefused;
constexpr int32_t kBusNoRequest = kSrchCodeNoRequest;
constexpr int32_t kBusBadReply = kSrchCodeBadReply;

constexpr const char* kStopService = pellox::net::kServiceBusStopSearch;
constexpr const char* kLineService = pellox::net::kServiceBusSearch;

// A line detail is compared without paging, as it has no pages. For the lists a different kind or
// page size makes a new search, since pages of different sizes would not join into one list.
bool sameSearch(const BusSearchReqInfo& a, const BusSearchReqInfo& b, bool withPaging) {
    return a.m_iCityCode == b.m_iCityCode && a.m_geom.iLongitude == b.m_geom.iLongitude &&
           a.m_geom.iLatitude == b.m_geom.iLatitude && a.m_strName == b.m_strName &&
           (!withPaging || (a.m_srchType == b.m_srchType && a.m_page.pageCnt == b.m_page.pageCnt));
}

int32_t cappedTotal(int32_t total) { return total >= kSrchMaxTotal ? kSrchMaxTotal : total; }

std::string enc(int value) { return URLEnCode::url_encode_int(value); }

}  // namespace

BusSearchManger* BusSearchManger::Instance() {
    static BusSearchManger* manager = new BusSearchManger;  // lives for the process
    return manager;
}

// Srch_RunAndReport gets the run status and the kept lists, so the steps below only return a code
// and leave m_iSearchStatus alone.
int32_t BusSearchManger::searchBusInfo(SearchReqQueue& item) {
    return Srch_RunAndReport(item, m_iSearchStatus, kept_, item.type, [&] { return searchBusStartSearch(item); });
}

int32_t BusSearchManger::searchBusStartSearch(SearchReqQueue& item) {
    const auto* request = dynamic_cast<const BusSearchReqInfo*>(item.sqObject.get());
    if (!request) return kBusNoRequest;
    const int32_t kind = request->m_srchType;
    // The detail kind is not covered by this check; its name field carries the line's id.
    if (kind >= kSrchBusStation && kind <= kSrchBusStationRoutes && request->m_strName.empty())
        return kBusNoRequest;
    bool isPage = false;
    switch (checkBusSrchRequest(*request)) {
        case 2:
            // The lists are emptied before the fetch, so a new search that fails leaves them empty
            // and the same request then counts as new again, not as cached.
            resetReqData(*request);
            break;
        case 1:
            isPage = true;
            break;
        case 0:
            return kBusCached;
        default:
            break;
    }
    char text[kSrchRequestSize] = {};
    if (kind < kSrchBusStation || kind > kSrchBusDetail ||
        !makeBusSrchUrl_maxUrlLength_reqInfo(text, sizeof text, *request))
        return kBusRefused;
    return doNetGetData_isPage_reqInfo(text, isPage, item);
}

// An empty list is never a cached answer, even when the request matches. With page 1 kept, asking
// for page 2 gives 1 and asking for page 1 again gives 0, because the kept request is that of the
// last page appended.
int32_t BusSearchManger::checkBusSrchRequest(const BusSearchReqInfo& request) {
    const BusSearchKept& kept = kept_.working();
    const int32_t kind = request.m_srchType;
    if (kind == kSrchBusDetail)
        return sameSearch(request, kept.m_routeDetailReq, false) && !kept.m_arrSelectRouteDetail.empty() ? 0
                                                                                                         : 2;
    const bool stops = kind == kSrchBusStation;
    const BusSearchReqInfo& cached = stops ? kept.m_stationListReq : kept.m_routeListReq;
    const bool empty = stops ? kept.m_arrSelectBusStaions.empty() : kept.m_arrSelectBusRoutes.empty();
    if (!sameSearch(request, cached, true) || empty) return 2;
    return request.m_page.startPage > cached.m_page.startPage ? 1 : 0;
}

// Clearing runs downwards from stops to lines to detail: a stop search drops all three families, a
// line search keeps the stops, and a detail search drops only the detail. The range tests depend
// on the numeric order of the kinds.
void BusSearchManger::resetReqData(const BusSearchReqInfo& request) {
    BusSearchKept& kept = kept_.working();
    const int32_t kind = request.m_srchType;
    if (kind == kSrchBusStation) {
        kept.m_stationListReq.clear();
        kept.m_arrSelectBusStaions.clear();
        kept.m_iSelectBusStationsTotalCnt = 0;
    }
    if (kind >= kSrchBusStation && kind <= kSrchBusStationRoutes) {
        kept.m_routeListReq.clear();
        kept.m_arrSelectBusRoutes.clear();
        kept.m_iSelectBusRoutesTotalCnt = 0;
    }
    if (kind >= kSrchBusStation && kind <= kSrchBusDetail) {
        kept.m_routeDetailReq.clear();
        kept.m_arrSelectRouteDetail.clear();
    }
}

bool BusSearchManger::makeBusSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum,
                                                         const BusSearchReqInfo& request) {
    const int32_t kind = request.m_srchType;
    std::string text;
    if (kind == kSrchBusDetail) {
        text = std::string(kLineService) + "mode=" + URLEnCode::url_encode_NSString("get") +
               "&lineid=" + URLEnCode::url_encode_NSString(request.m_strName);
    } else {
        const bool stops = kind == kSrchBusStation;
        const char* mode = kind == kSrchBusAccurate || stops ? "get" : "search";
        text = std::string(stops ? kStopService : kLineService) + "mode=" + URLEnCode::url_encode_NSString(mode);
        // The city code wins over the position. The position is sent only when both coordinates
        // are nonzero, and with neither the search goes out without a place.
        if (request.m_iCityCode != 0) {
            text += "&admincode=" + enc(request.m_iCityCode);
        } else if (request.m_geom.iLongitude != 0 && request.m_geom.iLatitude != 0) {
            text += "&lon=" + enc(request.m_geom.iLongitude) + "&lat=" + enc(request.m_geom.iLatitude);
        }
        const bool byLine = kind == kSrchBusRoute || kind == kSrchBusAccurate;
        text += std::string(byLine ? "&linename=" : "&stopname=") + URLEnCode::url_encode_NSString(request.m_strName) +
                "&page=" + enc(request.m_page.startPage) + "&limit=" + enc(request.m_page.pageCnt);
    }
    return Srch_FinishRequest(buffer, maximum, text);
}

int32_t BusSearchManger::doNetGetData_isPage_reqInfo(const char* text, bool isPage, SearchReqQueue& item) {
    const auto* request = dynamic_cast<const BusSearchReqInfo*>(item.sqObject.get());
    if (!request) return kBusBadReply;
    // The lambda holds a plain pointer to the request that item.sqObject owns, so the item must
    // stay alive until the reply is parsed.
    return Srch_FetchAndParse(text, isPage, item, [this, request](const char* data, size_t length) {
        return parseBusDataFromMemory_reqInfo(data, length, *request);
    });
}

int32_t BusSearchManger::parseBusDataFromMemory_reqInfo(const char* data, size_t length,
                                                       const BusSearchReqInfo& request) {
    if (!data) return kBusBadReply;
    BusReplyReader reader(data, length);
    BusReplyReader::Head head;
    if (!reader.head(&head)) return kBusBadReply;
    // Status 1 and a zero count or total both mean nothing was found, while any other nonzero
    // status counts as a bad reply.
    if (head.status == 1) return kBusNothing;
    if (head.status != 0) return kBusBadReply;
    if (head.count == 0 || head.total == 0) return kBusNothing;

    BusSearchKept& kept = kept_.working();
    const int32_t kind = request.m_srchType;
    if (kind == kSrchBusDetail) {
        BusRouteDetailInfo detail;
        if (!reader.routeDetail(&detail)) return kBusBadReply;
        // Appending leaves exactly one detail because a detail request that is not cached has gone
        // through resetReqData first. srchGetBusRouteStops depends on that and gives null for any
        // other number.
        kept.m_arrSelectRouteDetail.push_back(std::move(detail));
        kept.m_routeDetailReq = request;
        return kBusNew;
    }
    if (kind >= kSrchBusRoute && kind <= kSrchBusStationRoutes) {
        // Records are read into a local vector first, so a reply that breaks off in the third of
        // ten lines leaves the kept list, total and request unchanged.
        std::vector<BusRouteBaseInfo> routes(head.count);
        for (auto& route : routes)
            if (!reader.route(&route)) return kBusBadReply;
        kept.m_iSelectBusRoutesTotalCnt = cappedTotal(head.total);
        kept.m_arrSelectBusRoutes.insert(kept.m_arrSelectBusRoutes.end(),
                                         std::make_move_iterator(routes.begin()),
                                         std::make_move_iterator(routes.end()));
        // Storing the request only now, with its page number, is what lets the next check tell a
        // repeat from a further page.
        kept.m_routeListReq = request;
        return kBusNew;
    }
    if (kind == kSrchBusStation) {
        std::vector<BusStationInfo> stops(head.count);
        for (auto& stop : stops)
            if (!reader.station(&stop)) return kBusBadReply;
        kept.m_iSelectBusStationsTotalCnt = cappedTotal(head.total);
        kept.m_arrSelectBusStaions.insert(kept.m_arrSelectBusStaions.end(),
                                          std::make_move_iterator(stops.begin()),
                                          std::make_move_iterator(stops.end()));
        kept.m_stationListReq = request;
        return kBusNew;
    }
    return kBusBadReply;
}

// A character is filtered when Road_FilterName gives no value for it alone. The zero character is
// excluded beforehand and never counts as filtered.
bool BusSearchManger::searchIsFilterChar(char c) {
    return c != '\0' && !Road_FilterName(std::string_view(&c, 1));
}

std::optional<std::string> BusSearchManger::srchBusFilterName(std::optional<std::string_view> text) {
    return Road_FilterName(text);
}

std::vector<BusRouteBaseInfo> BusSearchManger::srchGetSelectBusRoutes_maxCnt(int32_t start, int32_t count) const {
    std::vector<BusRouteBaseInfo> out;
    if (start < 0 || count <= 0) return out;
    const auto& routes = shown().m_arrSelectBusRoutes;
    for (size_t i = static_cast<size_t>(start); i < routes.size() && out.size() < size_t(count); ++i)
        out.push_back(routes[i]);
    return out;
}

// The pointer leads into the shown lists, so fetch it again after a hand-over instead of keeping
// it.
const std::vector<BusStationInfo>* BusSearchManger::srchGetBusRouteStops() const {
    const auto& detail = shown().m_arrSelectRouteDetail;
    return detail.size() == 1 ? &detail.front().m_arrBusStations : nullptr;
}

int32_t BusSearchManger::srchGetBusRouteStopsTotalCnt() const {
    const auto* stops = srchGetBusRouteStops();
    return stops ? static_cast<int32_t>(stops->size()) : 0;
}

// For found stops this is the server's total and can exceed the stops loaded, so it must not be
// used alone as a bound for indexing the list.
int32_t BusSearchManger::stopTotalOf(SrchType kind) const {
    if (kind == kSrchBusStationsFound) return shown().m_iSelectBusStationsTotalCnt;
    if (kind == kSrchBusRouteStops) return srchGetBusRouteStopsTotalCnt();
    return 0;
}

int32_t BusSearchManger::getPaoPaoState_index(SrchType kind, int32_t index) const {
    return Srch_PlaceOfIndex(index, stopTotalOf(kind));
}
