// The search hub: one queue of search requests, run one at a time, oldest first, on one
// worker thread by the manager of each request's kind; the managers' outcomes go to the
// registered search delegates on the main thread, newest delegate first. The hub is also
// the receiver of the result bubbles' button taps and owns the search-history database.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "overlay/base/OverlayProtocols.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"

class BMKOverlayBase;
class DataBaseTemplate;
class SrchProtocol;

struct SearchReqQueue {
    std::unique_ptr<SrchRequestBase> sqObject;
    std::function<void()> work;  // instead of a request: runOnWorker's
    int32_t state = kSrchQueueWaiting;  // read and written under the hub lock only
    int32_t queID = 0;
    SrchType type = 0;
};

struct srchToMainThread {
    SrchType type = 0;
    int32_t state = 0;
    uint8_t isSucess = 0;
    std::shared_ptr<BMKOverlayBase> obj;  // bubble taps only
    int32_t postion = 0;                  // bubble button: 0 left, 1 middle, 2 right
};

class SearchInside : public LongEnterPaoPaoDelegate {
  public:
    // The hub of the process, made on first use and never destroyed.
    static SearchInside* Instance();

    // The overlay kind under which the bubbles of a search kind are registered.
    static int32_t srchTypeChangeOverLayType(SrchType type);
    // The result state and success flag of a manager code; false for a code that is not
    // delivered (cancelled).
    static bool stateOfCode(int32_t code, int32_t* state, bool* success);

    // Any thread: queues the request under the kind and makes sure a worker runs it.
    void searchIF_search_type(std::unique_ptr<SrchRequestBase> request, SrchType type);
    // Cancels the request queued last: a running one is marked cancelled, a waiting one
    // removed. Returns 1.
    int setReqCancel();

    // --- for the managers, on the worker thread ---
    void dealLock() { searchIFLock.lock(); }
    void dealUnLock() { searchIFLock.unlock(); }
    // The item's state, read under the hub lock.
    int32_t stateOf(const SearchReqQueue& item);
    // Reports the outcome of one request. One step is queued for the main thread: first the
    // manager's hand-over (what its search left for the screens), then the delivery to the
    // delegates (none for code 9), so a delegate told of a result finds it.
    void sendMessageWithResult_type(int32_t code, SrchType type, std::function<void()> handOver);

    // --- delegates (not owned; a delegate removes itself before it goes) ---
    void setSrchClickPaoPaoDelegate(SrchProtocol* delegate);
    void deallocSrchDelegate(SrchProtocol* delegate);
    // Main thread: the deliveries of an outcome and of a bubble tap.
    void dealSrchDelegate(const srchToMainThread& message);
    void dealSrchPaoPaoDelegate(const srchToMainThread& message);

    // --- bubble buttons (any thread; delivered on the main thread) ---
    void onPopupOverlayLeft(BMKOverlayBase* overlay) { sendPaoPao(overlay, 0); }
    void onPopupOverlayMid(BMKOverlayBase* overlay) { sendPaoPao(overlay, 1); }
    void onPopupOverlayRight(BMKOverlayBase* overlay) { sendPaoPao(overlay, 2); }
    void clickPaoPaoButton_Info_type(int button, BMKOverlayBase* overlay, int type) override;

    // --- readers of the managers, by search kind (main thread, between searches) ---
    const std::vector<SearchRslt>* getSearReult(SrchType type);
    int32_t getTotleNum(SrchType type);
    std::unique_ptr<SrchRequestBase> getSrchReq(SrchType type);
    int openPaoPao_index_admin(SrchType type, int32_t index, bool animate);
    int getPaoPaoState_index(SrchType type, int32_t index);
    int32_t getPaoPaoNowPistion(SrchType type);
    void srchClearDraw(SrchType type);
    int32_t getSearchState(SrchType type);

    // --- input and city histories, by search kind ---
    int historyInput_Insert_type(const std::string& text, SrchType type);
    std::vector<std::string> historyInput_getData(SrchType type);
    void clearHistroyRecords(SrchType type);
    int historyCity_Insert_code_type(const std::string& cityName, int32_t code, SrchType type);
    std::vector<CityHitory> historyCity_getData(SrchType type);

    // The search-history database "SrchDB" in the data folder, opened on first use and
    // kept; null when it cannot be opened.
    DataBaseTemplate* openSrchDB();
    // A search-history file opened checked (a damaged one set aside, the user told); null
    // when none can be opened.
    static std::unique_ptr<DataBaseTemplate> openHistoryStore(const std::string& file);

    // Runs the work on the search worker after the requests queued before it (a watch's
    // probe that the worker still takes what it is given).
    void runOnWorker(std::function<void()> work);

    // Waits, at most timeoutMs, until the queue is empty and its worker has ended, and
    // joins the worker (shutdown and tests). False when the queue is still busy.
    bool joinWorker(int timeoutMs);

  private:
    SearchInside() = default;
    void enqueue(std::unique_ptr<SearchReqQueue> item);
    void doThread();
    void runItem(SearchReqQueue& item);
    void sendPaoPao(BMKOverlayBase* overlay, int position);
    bool isRegistered(const SrchProtocol* delegate);
    void deliver(const srchToMainThread& message, int (*operation)(SrchProtocol&, const srchToMainThread&));

    std::mutex searchIFLock;  // "SearchServiceIF"
    std::list<std::unique_ptr<SearchReqQueue>> m_threadArray;  // oldest first
    std::thread m_searchThread;
    bool workerRunning_ = false;  // whether a worker will still look at the queue
    int32_t m_scrhID = 0;
    std::vector<SrchProtocol*> m_delegateArray;  // oldest first
};
