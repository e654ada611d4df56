#include "search/hub/SrchListManager.h"

#include <cstring>

#include "engine/net/ChunkStruct.h"
#include "engine/net/UINetDeal.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchReply.h"

int pellox::search::requestTimeoutSeconds() {
    return static_cast<int>((tuning::ms(kSearchTimeout) + 999) / 1000);
}

int32_t pellox::search::fetchReply(const char* request, ChunkStruct* reply) {
    long status = 0;
    if (UINetDeal::Instance()->getNetData_chunkStruct_outTime(request, reply, requestTimeoutSeconds(), &status) != 0)
        return kSrchNetFailed;
    // An answer of an error status is the server's failure, not an empty answer.
    if (status != kReplyOk) {
        reply->clear();
        return kSrchServerFailed;
    }
    return kSrchNewList;
}

bool Srch_SendRequest(SearchReqQueue& item, const std::string& text, std::string* reply, int32_t* code) {
    char buffer[kSrchRequestSize] = {};
    if (text.size() >= kSrchRequestSize) {
        *code = kSrchCannotRun;
        return false;
    }
    memcpy(buffer, text.data(), text.size());
    size_t length = text.size();
    Srch_AppendKeyVercode(buffer, &length);
    if (length == text.size()) {
        *code = kSrchCannotRun;
        return false;
    }
    SearchInside* hub = SearchInside::Instance();
    if (hub->stateOf(item) == kSrchQueueCancelled) {
        *code = kSrchCancelled;
        return false;
    }
    ChunkStruct chunk;
    if (const int32_t fetched = pellox::search::fetchReply(buffer, &chunk); fetched != kSrchNewList) {
        *code = fetched;
        return false;
    }
    if (!chunk.data || chunk.length <= 0) {
        *code = kSrchNothingFound;
        return false;
    }
    if (hub->stateOf(item) == kSrchQueueCancelled) {
        *code = kSrchCancelled;
        return false;
    }
    reply->assign(chunk.data, static_cast<size_t>(chunk.length));
    return true;
}

std::unique_ptr<SearchReq> SrchListManager::lastRequest() const {
    return m_searchReq ? std::make_unique<SearchReq>(*m_searchReq) : nullptr;
}

int32_t SrchListManager::getPaoPaoNowPistion() const {
    const int32_t last = m_searchResultArray ? static_cast<int32_t>(m_searchResultArray->size()) - 1 : -1;
    return std::max(0, std::min(m_curPosition, last));
}

void SrchListManager::reset() {
    session_.fetch_add(1);
    clearReqAndReslut();
    m_suggestResultArray.reset();
    m_curPosition = 0;
}

void SrchListManager::clearReqAndReslut() {
    m_searchResultArray.reset();
    m_searchReq.reset();
    m_totalNum = 0;
}

void SrchListManager::Kept::clearList() {
    results.reset();
    request.reset();
    total = 0;
}

void SrchListManager::publish(uint64_t session, const Kept* kept) {
    if (session != session_.load()) return;
    m_curPosition = 0;
    if (!kept) return;
    m_searchReq = kept->request ? std::make_unique<SearchReq>(*kept->request) : nullptr;
    m_searchResultArray = kept->results;
    m_suggestResultArray = kept->suggestions;
    m_totalNum = kept->total;
}

int SrchListManager::search_compar_srhReq(const SearchReq& request, const SearchReq& last) {
    if (request.location.iLatitude != last.location.iLatitude ||
        request.location.iLongitude != last.location.iLongitude || request.cityCode != last.cityCode ||
        request.radois != last.radois || request.searchName != last.searchName || request.mintype != last.mintype ||
        request.activety != last.activety || request.pageInfo.pageCnt != last.pageInfo.pageCnt)
        return 2;
    return last.pageInfo.startPage < request.pageInfo.startPage ? 1 : 0;
}

int32_t SrchListManager::runSearch(SearchReqQueue& item, SrchType type) {
    const uint64_t session = session_.load();
    int32_t code = kSrchCannotRun;
    std::shared_ptr<const Kept> left;
    int32_t idle = 0;
    if (m_searchState.compare_exchange_strong(idle, 1)) {
        if (session != workerSession_) {
            worker_ = Kept();
            workerSession_ = session;
        }
        bool changed = false;
        code = doSearch(item, type, &changed);
        if (changed) left = std::make_shared<const Kept>(worker_);
        m_searchState.store(0);
    }
    // Queued before the outcome's delivery, so the readers see the state with it.
    pellox::foundation::performOnMainThread([this, session, left] { publish(session, left.get()); });
    return code;
}

int32_t SrchListManager::doSearch(SearchReqQueue& item, SrchType type, bool* changed) {
    const auto* given = dynamic_cast<const SearchReq*>(item.sqObject.get());
    if (!given) return kSrchNoKeyword;
    SearchReq request = *given;
    const bool kept = worker_.results && !worker_.results->empty();
    if (worker_.request) {
        switch (search_compar_srhReq(request, *worker_.request)) {
            case 2:
                worker_.clearList();
                *changed = true;
                break;
            case 1:
                if (!kept) {
                    // Everything up to the wanted page in one list.
                    request.pageInfo.pageCnt *= request.pageInfo.startPage;
                    request.pageInfo.startPage = 1;
                }
                break;
            default:
                if (kept) return kSrchKeptList;
                if (withSuggestions_ && worker_.suggestions && !worker_.suggestions->empty())
                    return kSrchKeptSuggestions;
                break;
        }
    }
    int32_t code = kSrchCannotRun;
    const std::optional<std::string> text = requestText(request, type, &code);
    if (!text) return code;
    code = doNetGetReult_isPage_reqObj(item, *text, request);
    if (code == kSrchNewList || code == kSrchPageAppended || code == kSrchSuggestions) {
        worker_.request = request;
        *changed = true;
    }
    return code;
}

int32_t SrchListManager::doNetGetReult_isPage_reqObj(SearchReqQueue& item, const std::string& text,
                                                     const SearchReq& request) {
    std::string reply;
    int32_t code = kSrchNetFailed;
    if (!Srch_SendRequest(item, text, &reply, &code)) return code;
    SrchPlaceReply parsed;
    code = Srch_ParsePlaceList(reply.data(), reply.size(), coordinatesInDegrees(), withSuggestions_,
                               request.location, &parsed);
    if (code == kSrchSuggestions) {
        worker_.suggestions = std::move(parsed.suggestions);
    } else if (code == kSrchNewList) {
        if (worker_.results) {
            code = kSrchPageAppended;
            worker_.results->insert(worker_.results->end(), std::make_move_iterator(parsed.places.begin()),
                                    std::make_move_iterator(parsed.places.end()));
        } else {
            worker_.results = std::move(parsed.places);
        }
        worker_.total = parsed.total;
    }
    return code;
}
