#include "search/pickup/PickUpSrch.h"

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchListManager.h"
#include "search/hub/SrchReply.h"

PickUpSrch* PickUpSrch::Instance() {
    static PickUpSrch* manager = new PickUpSrch;  // lives for the process
    return manager;
}

std::unique_ptr<SearchReq> PickUpSrch::getpickUpSrchReq() const {
    return m_searchReq ? std::make_unique<SearchReq>(*m_searchReq) : nullptr;
}

void PickUpSrch::reset() {
    session_.fetch_add(1);
    m_searchResultArray.reset();
    m_searchReq.reset();
}

std::string PickUpSrch::makeRequestText(const SearchReq& request) {
    return std::string(pellox::net::kServicePointSearch) + "pos=" + std::to_string(request.location.iLongitude) + "," +
           std::to_string(request.location.iLatitude) + "&what=name:" + URLEnCode::url_encode_NSString(request.searchName);
}

int32_t PickUpSrch::search_poi_pickUp_search_type(SearchReqQueue& item, SrchType type) {
    int32_t code = kSrchCannotRun;
    int32_t idle = 0;
    if (m_searchState.compare_exchange_strong(idle, 1)) {
        const uint64_t session = session_.load();
        if (session != workerSession_) {
            worker_ = Kept();
            workerSession_ = session;
        }
        bool changed = false;
        code = doSearch_poi_serarch_type(item, &changed);
        m_searchState.store(0);
        // Queued before the outcome's delivery, so the readers see the list with it.
        if (changed)
            pellox::foundation::performOnMainThread([this, session, kept = worker_] {
                if (session != session_.load()) return;
                m_searchReq = kept.request ? std::make_unique<SearchReq>(*kept.request) : nullptr;
                m_searchResultArray = kept.results;
            });
    }
    SearchInside::Instance()->sendMessageWithResult_type(code, type);
    return code;
}

int32_t PickUpSrch::doSearch_poi_serarch_type(SearchReqQueue& item, bool* changed) {
    const auto* given = dynamic_cast<const SearchReq*>(item.sqObject.get());
    if (!given) return kSrchNoKeyword;
    const SearchReq request = *given;
    if (worker_.request) {
        const int compared = SrchListManager::search_compar_srhReq(request, *worker_.request);
        if (compared == 2) {
            worker_ = Kept();
            *changed = true;
        } else if (compared == 0 && worker_.results && !worker_.results->empty()) {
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
    SearchRslt place;
    place.location = request.location;
    place.poiName = parsed.poiName.value_or("");
    place.addrName = parsed.address.value_or("");
    place.postName = parsed.postCode.value_or("");
    place.telNum = parsed.telNum.value_or("");
    if (!worker_.results) worker_.results.emplace();
    worker_.results->push_back(std::move(place));
    worker_.request = request;
    *changed = true;
    return kSrchNewList;
}
