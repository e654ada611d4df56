/*
 * Runs a search for crossings on the worker and answers the main thread's questions about the last
 * result. A run filters the road names, compares the request with the kept one of its kind, and
 * gives Srch_FetchCompared the steps to clear, ask and parse. These steps change the working copy
 * while the getters read the shown one, so new rows reach the screens only by the hand-over. Each
 * kind has its own request, list and total; the current bubble index is shared by both.
 */
#include "search/road/IntersectionSearchManger.h"

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "search/bus/SrchFetch.h"
#include "search/hub/SrchBubbles.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchRun.h"
#include "search/road/RoadReply.h"
#include "search/road/RoadSearchManger.h"

IntersectionSearchManger* IntersectionSearchManger::Instance() {
    static IntersectionSearchManger* manager = new IntersectionSearchManger;  // lives for the process
    return manager;
}

int32_t IntersectionSearchManger::searchIntersectionReqInfo(SearchReqQueue& item) {
    const auto* request = dynamic_cast<const IntersectionSearchReqInfo*>(item.sqObject.get());
    // Without a usable request the item's own type is reported, so the outcome still has a kind.
    const SrchType kind = request ? request->m_iIntersectionSrchType : item.type;
    return Srch_RunAndReport(item, m_iSearchStatus, kept_, kind, [&] { return startSearchIntersectionReq(item); });
}

int32_t IntersectionSearchManger::startSearchIntersectionReq(SearchReqQueue& item) {
    auto* request = dynamic_cast<IntersectionSearchReqInfo*>(item.sqObject.get());
    if (!request) return kSrchCodeNoRequest;
    // The filtered name is written back into the queued request, so the comparison, the request
    // text and the kept request all use the same spelling. A name with nothing left ends the run
    // before the cache is touched.
    const auto a = Road_FilterName(request->m_strRoadAName);
    if (!a) return kSrchCodeNoRequest;
    request->m_strRoadAName = *a;
    if (request->m_iIntersectionSrchType == kSrchIntersectionTwoRoads) {
        const auto b = Road_FilterName(request->m_strRoadBName);
        if (!b) return kSrchCodeNoRequest;
        request->m_strRoadBName = *b;
    }
    // The comparison has to come before resetReqData, which removes the request it reads. The
    // steps hold a plain pointer into the item, which must keep its object until this returns.
    return Srch_FetchCompared(
        checkIntersectionSrchRequest(*request), item,
        [this, request] { resetReqData(request->m_iIntersectionSrchType); },
        [request](char* text, size_t size) {
            return makeIntersectionSrchUrl_maxUrlLength_reqInfo(text, size, *request);
        },
        [this, request](const char* data, size_t length) {
            return parseIntersectionResults_reqInfo(data, length, *request);
        });
}

// 2 means that nothing kept can be used, 1 a page after the last one answered, 0 a page already
// reached. With page 3 kept, page 4 gives 1, while pages 3 and 2 give 0. An empty list gives 2
// even if the request matches.
int32_t IntersectionSearchManger::checkIntersectionSrchRequest(const IntersectionSearchReqInfo& request) {
    const int32_t kind = request.m_iIntersectionSrchType;
    if (kind != kSrchIntersectionOneRoad && kind != kSrchIntersectionTwoRoads) return 2;
    IntersectionSearchKept& kept = kept_.working();
    const bool two = kind == kSrchIntersectionTwoRoads;
    const auto& cached = kept.requestOf(kind);
    if (!cached || cached->m_strRoadAName != request.m_strRoadAName ||
        (two && cached->m_strRoadBName != request.m_strRoadBName) ||
        cached->m_iCityCode != request.m_iCityCode ||
        cached->m_stPageInfo.pageCnt != request.m_stPageInfo.pageCnt || kept.listOf(kind).empty())
        return 2;
    return request.m_stPageInfo.startPage > cached->m_stPageInfo.startPage ? 1 : 0;
}

void IntersectionSearchManger::resetReqData(SrchType kind) {
    // Kind 15 its own; any other kind the two-road ones.
    const SrchType of =
        kind == kSrchIntersectionOneRoad ? kSrchIntersectionOneRoad : kSrchIntersectionTwoRoads;
    IntersectionSearchKept& kept = kept_.working();
    // The three go together: a total left standing would be taken for the new search's, as the
    // parser sets it only while it is 0.
    kept.requestOf(of).reset();
    kept.listOf(of).clear();
    kept.totalOf(of) = 0;
}

bool IntersectionSearchManger::makeIntersectionSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum,
                                                                           const IntersectionSearchReqInfo& request) {
    std::string text = Srch_RoadRequestHead(pellox::net::kServiceIntersectionSearch, request.m_stPageInfo);
    if (request.m_stGeom.iLongitude > 0 && request.m_stGeom.iLatitude > 0)
        text += "&pos=" + URLEnCode::url_encode_int(request.m_stGeom.iLongitude) + "," +
                URLEnCode::url_encode_int(request.m_stGeom.iLatitude);
    if (request.m_iCityCode > 0) text += "&citycode=" + URLEnCode::url_encode_int(request.m_iCityCode);
    // In a run, Road_FilterName has removed the commas from both names, so the bare comma can only
    // be the separator.
    text += "&name=" + URLEnCode::url_encode_NSString(request.m_strRoadAName);
    if (request.m_iIntersectionSrchType == kSrchIntersectionTwoRoads)
        text += "," + URLEnCode::url_encode_NSString(request.m_strRoadBName);
    text += "&querytype=1";
    return Srch_FinishRequest(buffer, maximum, text);
}

int32_t IntersectionSearchManger::parseIntersectionResults_reqInfo(const char* data, size_t length,
                                                                  const IntersectionSearchReqInfo& request) {
    const int32_t kind = request.m_iIntersectionSrchType;
    if (kind != kSrchIntersectionOneRoad && kind != kSrchIntersectionTwoRoads) return kSrchCodeBadReply;
    RoadReply reply = Road_ParseReply(data, length, true, request.m_stPageInfo.pageCnt, request.m_stGeom);
    if (reply.code != kSrchCodeNew) return reply.code;
    IntersectionSearchKept& kept = kept_.working();
    int32_t& total = kept.totalOf(kind);
    // Later pages keep the first page's total.
    if (total == 0) total = reply.total;
    // An empty page leaves the kept request at the last page that had rows. After page 1, an empty
    // page 2 asked for again still compares as 1.
    if (reply.total == 0 || reply.intersections.empty()) return kSrchCodeNothing;
    kept.requestOf(kind) = request;
    auto& list = kept.listOf(kind);
    list.insert(list.end(), std::make_move_iterator(reply.intersections.begin()),
                std::make_move_iterator(reply.intersections.end()));
    return kSrchCodeNew;
}

std::unique_ptr<IntersectionSearchReqInfo> IntersectionSearchManger::getLastReqInfo(SrchType kind) const {
    // The temporary in the last branch makes the whole expression a copy, which the reference
    // keeps alive; the caller gets a further copy of its own.
    const auto& cached = kind == kSrchIntersectionOneRoad    ? shown().m_preOneRdReqInfo
                         : kind == kSrchIntersectionTwoRoads ? shown().m_preTwoRdReqInfo
                                                             : std::optional<IntersectionSearchReqInfo>();
    if (!cached) return nullptr;
    return std::make_unique<IntersectionSearchReqInfo>(*cached);
}

// Any other kind has no list here, unlike in IntersectionSearchKept, whose listOf takes it for two
// roads.
const std::vector<IntersecionSearchResult>* IntersectionSearchManger::listOf(SrchType kind) const {
    if (kind == kSrchIntersectionOneRoad) return &shown().m_arrOneRdIntecResultList;
    if (kind == kSrchIntersectionTwoRoads) return &shown().m_arrTwoRdIntecResultList;
    return nullptr;
}

int32_t IntersectionSearchManger::totalOf(SrchType kind) const {
    if (kind == kSrchIntersectionOneRoad) return shown().m_iOneRdIntecTotalCnts;
    if (kind == kSrchIntersectionTwoRoads) return shown().m_iTwoRdIntecTotalCnts;
    return 0;
}

int32_t IntersectionSearchManger::getPaoPaoState_dataIndex(SrchType kind, int32_t index) const {
    const int32_t n = totalOf(kind);
    const auto* list = listOf(kind);
    if (index < 0) return 1;
    // The total is the server's count, the list only what is loaded: with 30 and 10, index 12
    // gives 4 and index 30 gives 2.
    if (index >= n) return 2;
    if (!list || static_cast<size_t>(index) >= list->size()) return 4;
    return Srch_PlaceOfIndex(index, n);
}

int32_t IntersectionSearchManger::getIntersectionPaoPaoPosition(SrchType kind) const {
    int32_t index = m_iCurBubbleIndex;
    const auto* list = listOf(kind);
    // The index is shared by both kinds, so it can lie past the end of this kind's list: 12 with
    // 10 rows becomes 9.
    if (list && !list->empty() && static_cast<size_t>(index) >= list->size())
        index = static_cast<int32_t>(list->size()) - 1;
    return index < 0 ? 0 : index;
}

std::string IntersectionSearchManger::bubbleTitle(const IntersecionSearchResult& result) {
    // Main road A and second road B give "B与A的交叉路口".
    return result.m_strSecondRdName + "与" + result.m_strMainRdName + "的交叉路口";
}
