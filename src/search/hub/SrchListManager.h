// What the name and around searches share: the kept result list with its last request and
// total, the decision whether a request is answered from the list, sent anew or sent for
// the next page, the send with its cancel checks, and the result bubbles.
//
// The search runs on the hub's worker thread on its own copy of what is kept; the copy the
// readers use changes only on the main thread, at the search's hand-over (SrchKept).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/os/Tuning.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchKept.h"
#include "search/hub/SrchTypes.h"

struct ChunkStruct;
struct SearchReqQueue;

namespace pellox::search {
inline constexpr tuning::Wait kSearchTimeout{"search.request.timeout", 10000};
// The reply status of an answer; any other is a failed request.
inline constexpr long kReplyOk = 200;
// The request time-out in whole seconds, as the request channel takes it.
int requestTimeoutSeconds();
// Sends the request text and gathers the reply into the chunk: kSrchNewList, kSrchNetFailed
// when no reply came in time, kSrchServerFailed when the server answered with an error
// status.
int32_t fetchReply(const char* request, ChunkStruct* reply);
}  // namespace pellox::search

class SrchListManager {
  public:
    virtual ~SrchListManager() = default;

    // --- readers: main thread ---
    const std::vector<SearchRslt>* resultList() const {
        return shown().m_searchResultArray ? &*shown().m_searchResultArray : nullptr;
    }
    const std::vector<SuggestSrchRslt>* suggestionList() const {
        return shown().m_suggestResultArray ? &*shown().m_suggestResultArray : nullptr;
    }
    int32_t totalNum() const { return shown().m_totalNum; }
    // A new copy of the last answered request, or null.
    std::unique_ptr<SearchReq> lastRequest() const;
    int32_t getSearchState() const { return m_searchState.load(); }
    // The index of the bubble opened last, within the kept list.
    int32_t getPaoPaoNowPistion() const;
    // Drops the list, the last request, the total and the suggestions (a new session).
    void reset();

    // Request comparison: 2 different, 1 same with a later page, 0 same page or earlier.
    static int search_compar_srhReq(const SearchReq& request, const SearchReq& last);

  protected:
    explicit SrchListManager(bool withSuggestions) : withSuggestions_(withSuggestions) {}

    // Worker thread: one search of a queue item's request, reported to the hub with its
    // hand-over; the outcome code.
    int32_t runSearch(SearchReqQueue& item, SrchType type);
    // The request text without the key part, or nothing when there is nothing to search
    // for (*code 5) or it cannot be built (*code 4).
    virtual std::optional<std::string> requestText(const SearchReq& request, SrchType type, int32_t* code) = 0;
    virtual bool coordinatesInDegrees() const = 0;

    const SrchPlaces& shown() const { return kept_.shown(); }
    // Opens the bubble of a result: the place of the index (0 inner, 1 first, 2 last,
    // 3 only, 4 not loaded yet). Main thread.
    int openPaoPao(SrchType type, int32_t index, bool animate, bool popup);
    void clearDraw(SrchType type);

    std::atomic<int32_t> m_searchState{0};
    int32_t m_curPosition = 0;  // main thread

  private:
    // Worker thread, on the worker's copy.
    int32_t doSearch(SearchReqQueue& item, SrchType type);
    int32_t doNetGetReult_isPage_reqObj(SearchReqQueue& item, const std::string& text, const SearchReq& request);
    // Main thread.
    void makeSrcOverlayData(SrchType type);
    void controlSrcData(SrchType type, int32_t index);
    void scollToSrcData(SrchType type, int32_t index, bool animate);
    void makeSrcPopup(SrchType type, int32_t index);

    bool withSuggestions_;
    SrchKept<SrchPlaces> kept_;
};

// Sends a request text, the key part appended here, on the worker thread with the hub's
// cancel checks. True with the reply in *reply; else false with *code 9 (cancelled before
// sending or after the reply), 3 (failed), 2 (empty reply) or 4 (the text with its key
// part does not fit the request buffer; nothing sent).
bool Srch_SendRequest(SearchReqQueue& item, const std::string& text, std::string* reply, int32_t* code);
