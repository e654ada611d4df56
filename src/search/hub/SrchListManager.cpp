/*
 * Answers a place search from what is kept or from the server, and merges the reply into the kept
 * state. On the worker, runSearch wraps doSearch, which compares the request with the last
 * answered one, has the text built and passes it on to be sent and parsed. Each stage hands back
 * an outcome code, and a stage that fails ends the search with its code. The worker changes only
 * its working copy, while the readers here use the shown copy on the main thread.
 */
#include "search/hub/SrchListManager.h"

#include <cstring>

#include "engine/net/ChunkStruct.h"
#include "engine/net/UINetDeal.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchReply.h"
#include "search/hub/SrchRun.h"

// Rounds up, so 10000 ms gives 10 and 10001 ms gives 11; a positive wait never becomes 0.
int pellox::search::requestTimeoutSeconds() {
    return static_cast<int>((tuning::ms(kSearchTimeout) + 999) / 1000);
}

int32_t pellox::search::fetchReply(const char* request, ChunkStruct* reply) {
    long status = 0;
    if (UINetDeal::Instance()->getNetData_chunkStruct_outTime(request, reply, requestTimeoutSeconds(), &status) != 0)
        return kSrchNetFailed;
    // An answer of an error status is the server's failure, not an empty answer.
    if (status != kReplyOk) {
        // The body of an error answer is dropped, so that a caller cannot parse it as results.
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
    // An unchanged length is the sign that the key part was not fully written, so nothing is sent.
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
    // The fetch can block for as long as the time-out, so a cancel may have come meanwhile; the
    // reply is then dropped before it can change the kept list.
    if (hub->stateOf(item) == kSrchQueueCancelled) {
        *code = kSrchCancelled;
        return false;
    }
    reply->assign(chunk.data, static_cast<size_t>(chunk.length));
    return true;
}

std::unique_ptr<SearchReq> SrchListManager::lastRequest() const {
    return shown().m_searchReq ? std::make_unique<SearchReq>(*shown().m_searchReq) : nullptr;
}

// The remembered index can lie past the loaded results, since openPaoPao stores it before checking
// the list: 12 with 10 loaded gives 9 here. Without a list, or with an empty one, the result is 0.
int32_t SrchListManager::getPaoPaoNowPistion() const {
    const auto* list = resultList();
    const int32_t last = list ? static_cast<int32_t>(list->size()) - 1 : -1;
    return std::max(0, std::min(m_curPosition, last));
}

void SrchListManager::reset() {
    kept_.reset();
    m_curPosition = 0;
}

// List and request go together, because a list left without its request would be taken for part of
// the next search and have that search's places appended.
void SrchPlaces::clearReqAndReslut() {
    m_searchResultArray.reset();
    m_searchReq.reset();
    m_totalNum = 0;
}

// The page number counts only when all else is equal. With page 2 kept, page 3 gives 1, and pages
// 2 and 1 give 0. A different page size makes it a different search, as the page borders would no
// longer match the kept list.
int SrchListManager::search_compar_srhReq(const SearchReq& request, const SearchReq& last) {
    if (request.location.iLatitude != last.location.iLatitude ||
        request.location.iLongitude != last.location.iLongitude || request.cityCode != last.cityCode ||
        request.radois != last.radois || request.searchName != last.searchName || request.mintype != last.mintype ||
        request.activety != last.activety || request.pageInfo.pageCnt != last.pageInfo.pageCnt)
        return 2;
    return last.pageInfo.startPage < request.pageInfo.startPage ? 1 : 0;
}

int32_t SrchListManager::runSearch(SearchReqQueue& item, SrchType type) {
    // A search starts with no bubble open.
    return Srch_RunAndReport(
        item, m_searchState, kept_, type, [&] { return doSearch(item, type); }, [this] { m_curPosition = 0; });
}

int32_t SrchListManager::doSearch(SearchReqQueue& item, SrchType type) {
    const auto* given = dynamic_cast<const SearchReq*>(item.sqObject.get());
    if (!given) return kSrchNoKeyword;
    SrchPlaces& kept = kept_.working();
    SearchReq request = *given;
    const bool listed = kept.m_searchResultArray && !kept.m_searchResultArray->empty();
    if (kept.m_searchReq) {
        switch (search_compar_srhReq(request, *kept.m_searchReq)) {
            case 2:
                kept.clearReqAndReslut();
                break;
            case 1:
                // The request can be kept without a list, for instance after an answer of
                // suggestions. Asking for page 3 with 10 per page then becomes page 1 with 30.
                if (!listed) {
                    // Everything up to the wanted page in one list.
                    request.pageInfo.pageCnt *= request.pageInfo.startPage;
                    request.pageInfo.startPage = 1;
                }
                break;
            default:
                // The same page again is answered without the network, from the list first and
                // then from the suggestions; with neither, the request is sent again.
                if (listed) return kSrchKeptList;
                if (withSuggestions_ && kept.m_suggestResultArray && !kept.m_suggestResultArray->empty())
                    return kSrchKeptSuggestions;
                break;
        }
    }
    int32_t code = kSrchCannotRun;
    const std::optional<std::string> text = requestText(request, type, &code);
    if (!text) return code;
    code = doNetGetReult_isPage_reqObj(item, *text, request);
    // Only an answered request is remembered. If page 2 fails, page 1 stays the last request, so
    // asking for page 2 again still counts as a later page and is sent anew.
    if (code == kSrchNewList || code == kSrchPageAppended || code == kSrchSuggestions)
        kept.m_searchReq = request;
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
    SrchPlaces& kept = kept_.working();
    if (code == kSrchSuggestions) {
        kept.m_suggestResultArray = std::move(parsed.suggestions);
    } else if (code == kSrchNewList) {
        // A list still present belongs to the same search, as doSearch drops it when the request
        // differs. The new places go at its end: 10 kept and 10 parsed give 20.
        if (kept.m_searchResultArray) {
            code = kSrchPageAppended;
            kept.m_searchResultArray->insert(kept.m_searchResultArray->end(),
                                             std::make_move_iterator(parsed.places.begin()),
                                             std::make_move_iterator(parsed.places.end()));
        } else {
            kept.m_searchResultArray = std::move(parsed.places);
        }
        kept.m_totalNum = parsed.total;
    }
    return code;
}
