/*
 * Searches roads by name on the worker's copy of the kept results. The name is filtered, the
 * request is compared with the one last answered, and the shared fetch routine receives the reset,
 * URL and parse steps as callbacks. A page that brings roads is appended to the list, and only
 * then is its request remembered, so the two describe the same search.
 */
#include "search/road/RoadSearchManger.h"

#include <cstring>

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "search/bus/SrchFetch.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchRun.h"
#include "search/road/RoadReply.h"

RoadSearchManger* RoadSearchManger::Instance() {
    static RoadSearchManger* manager = new RoadSearchManger;  // lives for the process
    return manager;
}

int32_t RoadSearchManger::searchRoadReqInfo(SearchReqQueue& item) {
    return Srch_RunAndReport(item, m_iSearchStatus, kept_, kSrchRoad, [&] { return startSearchRoadReq(item); });
}

// Writes the filtered name back into the request, so the comparison, the URL and the remembered
// request all use one spelling. An item of another request type, or a name with nothing left after
// filtering, ends here without a fetch.
int32_t RoadSearchManger::startSearchRoadReq(SearchReqQueue& item) {
    auto* request = dynamic_cast<RoadSearchReqInfo*>(item.sqObject.get());
    if (!request) return kSrchCodeNoRequest;
    const auto name = Road_FilterName(request->m_strRoadReqName);
    if (!name) return kSrchCodeNoRequest;
    request->m_strRoadReqName = *name;
    return Srch_FetchCompared(
        checkRoadSrchRequest(*request), item, [this] { resetReqData(); },
        [request](char* text, size_t size) {
            return makeRdSrchUrl_maxUrlLength_reqInfo(text, size, *request);
        },
        [this, request](const char* data, size_t length) {
            return parseRoadResults_reqInfo(data, length, *request);
        });
}

// Gives 2 for a different search or when no roads are kept, 1 for a later page of the same search,
// and 0 for a page already reached. With page 2 answered last, page 3 gives 1, while pages 1 and 2
// give 0.
int32_t RoadSearchManger::checkRoadSrchRequest(const RoadSearchReqInfo& request) {
    const RoadSearchKept& kept = kept_.working();
    const auto& cached = kept.m_preRdSearchReq;
    if (!cached || cached->m_strRoadReqName != request.m_strRoadReqName ||
        cached->m_iCityCode != request.m_iCityCode ||
        cached->m_stPageInfo.pageCnt != request.m_stPageInfo.pageCnt || kept.m_arrRoads.empty())
        return 2;
    return request.m_stPageInfo.startPage > cached->m_stPageInfo.startPage ? 1 : 0;
}

void RoadSearchManger::resetReqData() {
    kept_.working() = RoadSearchKept();
}

bool RoadSearchManger::makeRdSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum,
                                                         const RoadSearchReqInfo& request) {
    std::string text = Srch_RoadRequestHead(pellox::net::kServiceRoadSearch, request.m_stPageInfo);
    if (request.m_iCityCode > 0) text += "&citycode=" + URLEnCode::url_encode_int(request.m_iCityCode);
    text += "&name=" + URLEnCode::url_encode_NSString(request.m_strRoadReqName);
    return Srch_FinishRequest(buffer, maximum, text);
}

int32_t RoadSearchManger::parseRoadResults_reqInfo(const char* data, size_t length,
                                                  const RoadSearchReqInfo& request) {
    RoadReply reply = Road_ParseReply(data, length, false, request.m_stPageInfo.pageCnt, {});
    // Leaves before anything is kept, so an unreadable or refused reply does not disturb the roads
    // of earlier pages.
    if (reply.code != kSrchCodeNew) return reply.code;
    RoadSearchKept& kept = kept_.working();
    // Later pages keep the first page's total.
    if (kept.m_iRdTotalCnts == 0) kept.m_iRdTotalCnts = reply.total;
    // An empty page must not move the remembered request on: after page 2, an empty page 3 leaves
    // 2 in place, and asking for page 3 again still compares as a later page.
    if (kept.m_iRdTotalCnts == 0 || reply.roads.empty()) return kSrchCodeNothing;
    kept.m_preRdSearchReq = request;
    kept.m_arrRoads.insert(kept.m_arrRoads.end(), std::make_move_iterator(reply.roads.begin()),
                           std::make_move_iterator(reply.roads.end()));
    return kSrchCodeNew;
}

std::string Srch_RoadRequestHead(const char* service, const SrchPageInfo& page) {
    std::string text = service;
    if (page.startPage > 0 && page.pageCnt > 0)
        text += "pageinfo=" + URLEnCode::url_encode_int(page.startPage) + "," + URLEnCode::url_encode_int(page.pageCnt);
    return text;
}
