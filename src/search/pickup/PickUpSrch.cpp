/*
 * Answers a tapped place from the worker's kept list or by one request to the server. The public
 * search wraps the run and its report; the inner one compares the request with the last answered
 * one, then sends, parses and appends. The request is stored only together with its place, so one
 * that failed is not compared against later.
 */
#include "search/pickup/PickUpSrch.h"

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "search/hub/SrchListManager.h"
#include "search/hub/SrchReply.h"
#include "search/hub/SrchRun.h"

PickUpSrch* PickUpSrch::Instance() {
    static PickUpSrch* manager = new PickUpSrch;  // lives for the process
    return manager;
}

std::unique_ptr<SearchReq> PickUpSrch::getpickUpSrchReq() const {
    const auto& request = kept_.shown().m_searchReq;
    return request ? std::make_unique<SearchReq>(*request) : nullptr;
}

std::string PickUpSrch::makeRequestText(const SearchReq& request) {
    // The name is only encoded here, not filtered, and the position goes out in the request's own
    // integer units, longitude first.
    return std::string(pellox::net::kServicePointSearch) + "pos=" + std::to_string(request.location.iLongitude) + "," +
           std::to_string(request.location.iLatitude) + "&what=name:" + URLEnCode::url_encode_NSString(request.searchName);
}

int32_t PickUpSrch::search_poi_pickUp_search_type(SearchReqQueue& item, SrchType type) {
    return Srch_RunAndReport(item, m_searchState, kept_, type, [&] { return doSearch_poi_serarch_type(item); });
}

int32_t PickUpSrch::doSearch_poi_serarch_type(SearchReqQueue& item) {
    const auto* given = dynamic_cast<const SearchReq*>(item.sqObject.get());
    if (!given) return kSrchNoKeyword;
    const SearchReq request = *given;
    SrchPlaces& kept = kept_.working();
    if (kept.m_searchReq) {
        // 2 drops the kept places ahead of the fetch, so a failure after it leaves the working
        // copy empty. 0 ends the search here if a place is kept; with an empty list, or any other
        // result, the request is sent and its place joins the list.
        const int compared = SrchListManager::search_compar_srhReq(request, *kept.m_searchReq);
        if (compared == 2) {
            kept = SrchPlaces();
        } else if (compared == 0 && kept.m_searchResultArray && !kept.m_searchResultArray->empty()) {
            return kSrchKeptList;
        }
    }
    std::string reply;
    int32_t code = kSrchNetFailed;
    if (!Srch_SendRequest(item, makeRequestText(request), &reply, &code)) return code;
    const SrchPointReply parsed = Srch_ParsePointReply(reply.data(), reply.size());
    switch (parsed.kind) {
        case SrchPointReply::kUnreadable:
            return kSrchUnreadable;
        case SrchPointReply::kNothing:
            return kSrchNothingFound;
        case SrchPointReply::kUnexpected:
            return kSrchUnexpected;
        case SrchPointReply::kFound:
            break;
    }
    // The position is the request's, not one from the reply; a text absent from the reply becomes
    // empty.
    SearchRslt place;
    place.location = request.location;
    place.poiName = parsed.poiName.value_or("");
    place.addrName = parsed.address.value_or("");
    place.postName = parsed.postCode.value_or("");
    place.telNum = parsed.telNum.value_or("");
    if (!kept.m_searchResultArray) kept.m_searchResultArray.emplace();
    kept.m_searchResultArray->push_back(std::move(place));
    kept.m_searchReq = request;
    return kSrchNewList;
}
