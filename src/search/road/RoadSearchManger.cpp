#include "search/road/RoadSearchManger.h"

#include <cstring>

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "search/bus/SrchFetch.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/road/RoadReply.h"

RoadSearchManger* RoadSearchManger::Instance() {
    static RoadSearchManger* manager = new RoadSearchManger;  // lives for the process
    return manager;
}

int32_t RoadSearchManger::searchRoadReqInfo(SearchReqQueue& item) {
    const int32_t code = startSearchRoadReq(item);
    SearchInside::Instance()->sendMessageWithResult_type(code, kSrchRoad);
    return code;
}

int32_t RoadSearchManger::startSearchRoadReq(SearchReqQueue& item) {
    return Srch_RunOnce(m_iSearchStatus, [&]() -> int32_t {
        auto* request = dynamic_cast<RoadSearchReqInfo*>(item.sqObject.get());
        if (!request) return kSrchCodeNoRequest;
        const auto name = Road_FilterName(request->m_strRoadReqName);
        if (!name) return kSrchCodeNoRequest;
        request->m_strRoadReqName = *name;
        bool isPage = false;
        switch (checkRoadSrchRequest(*request)) {
            case 2: resetReqData(); break;
            case 1: isPage = true; break;
            case 0: return kSrchCodeCached;
            default: break;
        }
        char text[kSrchRequestSize] = {};
        if (!makeRdSrchUrl_maxUrlLength_reqInfo(text, sizeof text, *request)) return kSrchCodeRefused;
        return Srch_FetchAndParse(text, isPage, item, [this, request](const char* data, size_t length) {
            return parseRoadResults_reqInfo(data, length, *request);
        });
    });
}

int32_t RoadSearchManger::checkRoadSrchRequest(const RoadSearchReqInfo& request) const {
    const auto& cached = m_preRdSearchReq;
    if (!cached || cached->m_strRoadReqName != request.m_strRoadReqName || cached->m_iCityCode != request.m_iCityCode ||
        cached->m_stPageInfo.pageCnt != request.m_stPageInfo.pageCnt || m_arrRoads.empty())
        return 2;
    return request.m_stPageInfo.startPage > cached->m_stPageInfo.startPage ? 1 : 0;
}

void RoadSearchManger::resetReqData() {
    m_preRdSearchReq.reset();
    m_arrRoads.clear();
    m_iRdTotalCnts = 0;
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
    if (reply.code != kSrchCodeNew) return reply.code;
    // Later pages keep the first page's total.
    if (m_iRdTotalCnts == 0) m_iRdTotalCnts = reply.total;
    if (m_iRdTotalCnts == 0 || reply.roads.empty()) return kSrchCodeNothing;
    m_preRdSearchReq = request;
    m_arrRoads.insert(m_arrRoads.end(), reply.roads.begin(), reply.roads.end());
    return kSrchCodeNew;
}

std::string Srch_RoadRequestHead(const char* service, const SrchPageInfo& page) {
    std::string text = service;
    if (page.startPage > 0 && page.pageCnt > 0)
        text += "pageinfo=" + URLEnCode::url_encode_int(page.startPage) + "," + URLEnCode::url_encode_int(page.pageCnt);
    return text;
}
