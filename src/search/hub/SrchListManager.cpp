#include "search/hub/SrchListManager.h"

#include <cstring>

#include "engine/net/ChunkStruct.h"
#include "engine/net/UINetDeal.h"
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
    clearReqAndReslut();
    m_suggestResultArray.reset();
    m_curPosition = 0;
}

void SrchListManager::clearReqAndReslut() {
    m_searchResultArray.reset();
    m_searchReq.reset();
    m_totalNum = 0;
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
    m_curPosition = 0;
    int32_t idle = 0;
    if (!m_searchState.compare_exchange_strong(idle, 1)) return kSrchCannotRun;
    const int32_t code = doSearch(item, type);
    m_searchState.store(0);
    return code;
}

int32_t SrchListManager::doSearch(SearchReqQueue& item, SrchType type) {
    const auto* given = dynamic_cast<const SearchReq*>(item.sqObject.get());
    if (!given) return kSrchNoKeyword;
    SearchReq request = *given;
    const bool kept = m_searchResultArray && !m_searchResultArray->empty();
    if (m_searchReq) {
        switch (search_compar_srhReq(request, *m_searchReq)) {
            case 2:
                clearReqAndReslut();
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
                if (withSuggestions_ && m_suggestResultArray && !m_suggestResultArray->empty())
                    return kSrchKeptSuggestions;
                break;
        }
    }
    int32_t code = kSrchCannotRun;
    const std::optional<std::string> text = requestText(request, type, &code);
    if (!text) return code;
    code = doNetGetReult_isPage_reqObj(item, *text, request);
    if (code == kSrchNewList || code == kSrchPageAppended || code == kSrchSuggestions)
        m_searchReq = std::make_unique<SearchReq>(request);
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
        m_suggestResultArray = std::move(parsed.suggestions);
    } else if (code == kSrchNewList) {
        if (m_searchResultArray) {
            code = kSrchPageAppended;
            m_searchResultArray->insert(m_searchResultArray->end(), std::make_move_iterator(parsed.places.begin()),
                                        std::make_move_iterator(parsed.places.end()));
        } else {
            m_searchResultArray = std::move(parsed.places);
        }
        m_totalNum = parsed.total;
    }
    return code;
}
