// What the name and around searches share: the kept result list with its last request and
// total, the decision whether a request is answered from the list, sent anew or sent for
// the next page, the send with its cancel checks, and the result bubbles.
//
// The search runs on the hub's worker thread on a copy of the kept state of its own; what
// it changed reaches the fields the readers use on the main thread, before the delivery
// of its outcome, so the readers never see the list change under them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/os/Tuning.h"
#include "search/hub/SearchRecords.h"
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

    const std::vector<SearchRslt>* resultList() const { return m_searchResultArray ? &*m_searchResultArray : nullptr; }
    int32_t totalNum() const { return m_totalNum; }
    // A new copy of the last answered request, or null.
    std::unique_ptr<SearchReq> lastRequest() const;
    int32_t getSearchState() const { return m_searchState.load(); }
    // The index of the bubble opened last, within the kept list.
    int32_t getPaoPaoNowPistion() const;
    // Drops the list, the last request, the total and the suggestions (a new session).
    // Main thread.
    void reset();

    // Request comparison: 2 different, 1 same with a later page, 0 same page or earlier.
    static int search_compar_srhReq(const SearchReq& request, const SearchReq& last);

  protected:
    explicit SrchListManager(bool withSuggestions) : withSuggestions_(withSuggestions) {}

    // One search of a queue item's request: the outcome code (not yet reported).
    int32_t runSearch(SearchReqQueue& item, SrchType type);
    // The request text without the key part, or nothing when there is nothing to search
    // for (*code 5) or it cannot be built (*code 4).
    virtual std::optional<std::string> requestText(const SearchReq& request, SrchType type, int32_t* code) = 0;
    virtual bool coordinatesInDegrees() const = 0;

    void clearReqAndReslut();
    // Opens the bubble of a result: the place of the index (0 inner, 1 first, 2 last,
    // 3 only, 4 not loaded yet). Main thread.
    int openPaoPao(SrchType type, int32_t index, bool animate, bool popup);
    void clearDraw(SrchType type);

    std::unique_ptr<SearchReq> m_searchReq;
    std::optional<std::vector<SearchRslt>> m_searchResultArray;
    std::optional<std::vector<SuggestSrchRslt>> m_suggestResultArray;
    std::atomic<int32_t> m_searchState{0};
    int32_t m_curPosition = 0;
    int32_t m_totalNum = 0;

  private:
    // The kept state as a search decides and fetches on it.
    struct Kept {
        std::optional<SearchReq> request;
        std::optional<std::vector<SearchRslt>> results;
        std::optional<std::vector<SuggestSrchRslt>> suggestions;
        int32_t total = 0;
        void clearList();
    };

    // Worker thread; *changed is set when the kept state changed.
    int32_t doSearch(SearchReqQueue& item, SrchType type, bool* changed);
    int32_t doNetGetReult_isPage_reqObj(SearchReqQueue& item, const std::string& text, const SearchReq& request);
    // Main thread: the state a search of the session left, or null when it left it as it was.
    void publish(uint64_t session, const Kept* kept);
    void makeSrcOverlayData(SrchType type);
    void controlSrcData(SrchType type, int32_t index);
    void scollToSrcData(SrchType type, int32_t index, bool animate);
    void makeSrcPopup(SrchType type, int32_t index);

    bool withSuggestions_;
    // Bumped by reset(); a search's state of an older session is dropped.
    std::atomic<uint64_t> session_{0};
    // Only the worker touches these.
    Kept worker_;
    uint64_t workerSession_ = 0;
};

// Sends a request text, the key part appended here, on the worker thread with the hub's
// cancel checks. True with the reply in *reply; else false with *code 9 (cancelled before
// sending or after the reply), 3 (failed), 2 (empty reply) or 4 (the text with its key
// part does not fit the request buffer; nothing sent).
bool Srch_SendRequest(SearchReqQueue& item, const std::string& text, std::string* reply, int32_t* code);
