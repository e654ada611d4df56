/*
 * Runs searches one after another on a single worker thread and brings their outcomes to the
 * registered delegates on the main thread. A request is queued, the worker passes it to the
 * manager of its kind, and an outcome given to sendMessageWithResult_type is turned into a state
 * and offered to the delegates until one returns 0. Popup taps reach the delegates by the same
 * route. The queue, the newest search's number, the worker flag and the delegate list share
 * searchIFLock, which is not recursive and is released before a search or a delegate runs. The
 * remaining methods pick the manager or history list for a kind and give a neutral value where
 * there is none.
 */
#include "search/hub/SearchInside.h"

#include <algorithm>
#include <chrono>

#include "engine/config/Config.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/history/SrchHistory.h"
#include "search/bus/BusSearchManger.h"
#include "search/hub/SrchProtocol.h"
#include "search/name/NameSearchManger.h"
#include "search/pickup/PickUpSrch.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

namespace {

// The longest the worker may take over its queue on the way out, once the network has stopped
// (each request fails at once): a bound, not a pause.
constexpr int kStopMs = 10000;

}  // namespace

// The static's initialiser runs once even when several threads call first, so the exit step is
// registered once too.
SearchInside* SearchInside::Instance() {
    static SearchInside* hub = [] {
        auto* made = new SearchInside;  // never destroyed: deliveries may be queued at exit
        // The worker ends with its queue (what waits fails at once: the network stopped).
        pellox::life::atWayOut(pellox::life::Stage::kSearch, "search", [made] { made->joinWorker(kStopMs); });
        return made;
    }();
    return hub;
}

// A kind that matches no branch gets 0.
int32_t SearchInside::srchTypeChangeOverLayType(SrchType type) {
    if (type == kSrchName) return 10;
    if (Srch_IsAroundType(type)) return 11;
    if (type == kSrchBusStationsFound) return 13;
    if (type == kSrchBusRouteStops) return 12;
    return 0;
}

// Splits a result code into the state the delegates see and the choice between their success and
// failure methods. False comes back for kSrchCancelled alone, and then neither output is written,
// so the caller must not use them. An unknown code still counts as a failure to report, with
// kSrchStateOther.
bool SearchInside::stateOfCode(int32_t code, int32_t* state, bool* success) {
    switch (code) {
        case kSrchNewList:
        case kSrchKeptList:
            *state = kSrchStateFound, *success = true;
            return true;
        case kSrchPageAppended:
            *state = kSrchStatePageAppended, *success = true;
            return true;
        case kSrchSuggestions:
        case kSrchKeptSuggestions:
            *state = kSrchStateSuggestions, *success = true;
            return true;
        case kSrchNothingFound:
            *state = kSrchStateNothing, *success = false;
            return true;
        case kSrchNetFailed:
            *state = kSrchStateNetFailed, *success = false;
            return true;
        case kSrchCannotRun:
        case kSrchUnexpected:
            *state = kSrchStateFailed, *success = false;
            return true;
        case kSrchNoKeyword:
            *state = kSrchStateNoKeyword, *success = false;
            return true;
        case kSrchUnreadable:
            *state = kSrchStateUnreadable, *success = false;
            return true;
        case kSrchServerFailed:
            *state = kSrchStateServerFailed, *success = false;
            return true;
        case kSrchCancelled:
            return false;
        default:
            *state = kSrchStateOther, *success = false;
            return true;
    }
}

// --- the queue and its worker -------------------------------------------------------------

void SearchInside::searchIF_search_type(std::unique_ptr<SrchRequestBase> request, SrchType type) {
    auto item = std::make_unique<SearchReqQueue>();
    item->sqObject = std::move(request);
    item->type = type;
    enqueue(std::move(item));
}

// The work shares the queue with the searches, so it starts after those already waiting and never
// runs beside one of them.
void SearchInside::runOnWorker(std::function<void()> work) {
    auto item = std::make_unique<SearchReqQueue>();
    item->work = std::move(work);
    enqueue(std::move(item));
}

// May also be called from an item that is running: the worker has released the lock by then and
// workerRunning_ is still true, so this returns before the join and the thread never joins itself.
void SearchInside::enqueue(std::unique_ptr<SearchReqQueue> item) {
    std::lock_guard<std::mutex> guard(searchIFLock);
    // A probe is no request: the user's cancel still finds the newest search.
    if (!item->work) item->queID = ++m_scrhID;
    m_threadArray.push_back(std::move(item));
    // Decided under the lock that the worker ends under: either it still runs and will
    // take this item, or it has let go of the queue and a new one starts.
    if (workerRunning_) return;
    workerRunning_ = true;
    if (m_searchThread.joinable()) m_searchThread.join();  // has ended or is ending without the lock
    m_searchThread = pellox::life::startThread("search", [this] { doThread(); });
}

// Each item stays at the front of the queue while it runs and is popped only afterwards, so
// setReqCancel can still find it. The empty check and the clearing of workerRunning_ happen under
// one hold of the lock, which is what lets enqueue trust the flag.
void SearchInside::doThread() {
    std::unique_lock<std::mutex> guard(searchIFLock);
    while (!m_threadArray.empty()) {
        // The reference stays valid without the lock: only this thread pops the front,
        // setReqCancel erases waiting items only, and adding or erasing others moves the owning
        // pointers, not the items.
        SearchReqQueue& item = *m_threadArray.front();
        item.state = kSrchQueueRunning;
        // A search can take long, and enqueue, setReqCancel and stateOf all need this lock.
        // Holding it here would block the screens, and a stateOf call from within the item would
        // deadlock.
        guard.unlock();
        runItem(item);
        guard.lock();
        item.state = kSrchQueueDone;
        m_threadArray.pop_front();
        // Numbering restarts with an empty queue, so the next search is number 1.
        if (m_threadArray.empty()) m_scrhID = 0;
    }
    // After this the thread does not take the lock again. That is why enqueue and joinWorker can
    // join it while holding the lock themselves.
    workerRunning_ = false;
}

// Called on the worker without the lock. The managers receive the queue item itself, which lives
// until this returns, so they must not keep a reference to it. A kind without a case is dropped
// silently and no delegate hears of it.
void SearchInside::runItem(SearchReqQueue& item) {
    if (item.work) {
        item.work();
        return;
    }
    switch (item.type) {
        case kSrchName:
            NameSearchManger::Instance()->search_poi_search(item);
            break;
        case kSrchAroundName:
        case kSrchAroundMinType:
        case kSrchAroundActivity:
            MinTypeSearchManger::Instance()->search_poi_minType_search_type(item, item.type);
            break;
        case kSrchPickUp:
            PickUpSrch::Instance()->search_poi_pickUp_search_type(item, item.type);
            break;
        case kSrchBusStation:
        case kSrchBusRoute:
        case kSrchBusAccurate:
        case kSrchBusStationRoutes:
        case kSrchBusDetail:
            BusSearchManger::Instance()->searchBusInfo(item);
            break;
        case kSrchRoad:
            RoadSearchManger::Instance()->searchRoadReqInfo(item);
            break;
        case kSrchIntersectionOneRoad:
        case kSrchIntersectionTwoRoads:
            IntersectionSearchManger::Instance()->searchIntersectionReqInfo(item);
            break;
        default:
            break;
    }
}

// Cancels the newest search only. With searches 1, 2 and 3 queued, m_scrhID is 3: if 3 is still
// waiting it is removed, while 1 and 2 stay. The number is not stepped back, so a second cancel
// finds nothing and leaves the older searches alone. The result is 1 in every case, even when
// there was nothing to cancel.
int SearchInside::setReqCancel() {
    std::lock_guard<std::mutex> guard(searchIFLock);
    const auto it = std::find_if(m_threadArray.begin(), m_threadArray.end(),
                                 [this](const auto& item) { return item->queID == m_scrhID; });
    if (it == m_threadArray.end()) return 1;
    // A running search is only marked, not interrupted. It stays in the queue because the worker
    // still uses it and will pop it.
    if ((*it)->state == kSrchQueueRunning) {
        (*it)->state = kSrchQueueCancelled;
    } else if ((*it)->state == kSrchQueueWaiting) {
        // The worker may have been started but not yet have taken this item; it then finds the
        // queue empty and ends.
        m_threadArray.erase(it);
        if (m_threadArray.empty()) m_scrhID = 0;
    }
    return 1;
}

// The state is written by the worker and by the cancelling thread, so it has to be read under the
// lock.
int32_t SearchInside::stateOf(const SearchReqQueue& item) {
    std::lock_guard<std::mutex> guard(searchIFLock);
    return item.state;
}

// Waits for the worker to run out of items, not just to finish the current one. The flag is tested
// before the deadline, so even a time-out of 0 succeeds when no worker is running. False means the
// thread is still running and has not been joined.
bool SearchInside::joinWorker(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(searchIFLock);
            if (!workerRunning_) {
                if (m_searchThread.joinable()) m_searchThread.join();
                return true;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The lock is released at the end of the block above, before this sleep; the worker needs
        // it to finish its item and clear the flag.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// --- deliveries -----------------------------------------------------------------------------

void SearchInside::sendMessageWithResult_type(int32_t code, SrchType type, std::function<void()> handOver) {
    // May be called from the worker; everything that touches the delegates is put off to the main
    // thread. handOver runs there first, in the same call, so what it publishes is in place when a
    // delegate reacts and reads the results.
    srchToMainThread message;
    bool success = false;
    const bool delivered = stateOfCode(code, &message.state, &success);
    // A cancelled search tells no delegate, but its handOver, if given, still runs on the main
    // thread. Only when both are absent is nothing queued.
    if (!delivered && !handOver) return;
    message.type = type;
    message.isSucess = success ? 1 : 0;
    pellox::foundation::performOnMainThread([message, delivered, handOver = std::move(handOver)] {
        if (handOver) handOver();
        if (delivered) Instance()->dealSrchDelegate(message);
    });
}

void SearchInside::setSrchClickPaoPaoDelegate(SrchProtocol* delegate) {
    if (!delegate) return;
    std::lock_guard<std::mutex> guard(searchIFLock);
    // The hub keeps a bare pointer and does not own the delegate, so a delegate must be taken out
    // with deallocSrchDelegate before it is destroyed. The end of the list is the newest, which
    // deliver asks first.
    m_delegateArray.push_back(delegate);
}

void SearchInside::deallocSrchDelegate(SrchProtocol* delegate) {
    std::lock_guard<std::mutex> guard(searchIFLock);
    // Removes every entry with this address, so one call is enough after repeated registrations.
    std::erase(m_delegateArray, delegate);
}

// Compares addresses only and never uses the object, so it can be asked about a delegate that is
// already gone.
bool SearchInside::isRegistered(const SrchProtocol* delegate) {
    std::lock_guard<std::mutex> guard(searchIFLock);
    return std::find(m_delegateArray.begin(), m_delegateArray.end(), delegate) != m_delegateArray.end();
}

namespace {

// The return value is the delegate's own: 0 ends the round in deliver, anything else passes the
// message on. Kinds that share a method are handed the kind as well, so the delegate can tell them
// apart. A kind without a case is passed over by every delegate.
int deliverResult(SrchProtocol& d, const srchToMainThread& m) {
    const bool ok = m.isSucess != 0;
    switch (m.type) {
        case kSrchName:
            return ok ? d.srchNameSucessProtocol(m.state) : d.srchNameFailProtocol(m.state);
        case kSrchAroundName:
        case kSrchAroundMinType:
        case kSrchAroundActivity:
            return ok ? d.srchAroundSucessProtocol_srchType(m.state, m.type)
                      : d.srchAroundFailProtocol_srchType(m.state, m.type);
        case kSrchPickUp:
            return ok ? d.srchPickUpSucessProtocol(m.state) : d.srchPickUpFailProtocol(m.state);
        case kSrchBusStation:
            return ok ? d.srchBusStationSucessProtocol(m.state) : d.srchBusStationFailProtocol(m.state);
        case kSrchBusRoute:
            return ok ? d.srchBusRouteSucessProtocol(m.state) : d.srchBusRouteFailProtocol(m.state);
        case kSrchBusAccurate:
            return ok ? d.srchBusAccurateSucessProtocol(m.state) : d.srchBusAccurateFailProtocol(m.state);
        case kSrchBusDetail:
            return ok ? d.srchBusDetailSucessProtocol(m.state) : d.srchBusDetailFailProtocol(m.state);
        case kSrchRoad:
            return ok ? d.srchRoadSucessProtocol(m.state) : d.srchRoadFailProtocol(m.state);
        case kSrchIntersectionOneRoad:
        case kSrchIntersectionTwoRoads:
            return ok ? d.srchIntersectionSucessProtocol_srchType(m.state, m.type)
                      : d.srchIntersectionFailProtocol_srchType(m.state, m.type);
        default:
            return kSrchPassOver;
    }
}

int deliverTap(SrchProtocol& d, const srchToMainThread& m) {
    // Borrowed from the message, which holds the copy made in sendPaoPao. A delegate that needs
    // the overlay after the call has to make its own copy.
    BMKOverlayBase* overlay = m.obj.get();
    switch (m.type) {
        case kSrchName:
            return d.srchNameClickPaoPao_position(overlay, m.postion);
        case kSrchAroundName:
        case kSrchAroundMinType:
        case kSrchAroundActivity:
            return d.srchAroundClickPaoPao_position_srchType(overlay, m.postion, m.type);
        case kSrchBusStationsFound:
            return d.srchBusRelatingStationClickPaoPao_position(overlay, m.postion);
        case kSrchBusRouteStops:
            return d.srchBusStationClickPaoPao_position(overlay, m.postion);
        case kSrchIntersectionOneRoad:
        case kSrchIntersectionTwoRoads:
            return d.srchIntersectionClickBubble_dataInfo(m.postion, overlay);
        default:
            return kSrchPassOver;
    }
}

}  // namespace

void SearchInside::dealSrchDelegate(const srchToMainThread& message) { deliver(message, deliverResult); }

void SearchInside::dealSrchPaoPaoDelegate(const srchToMainThread& message) { deliver(message, deliverTap); }

// Shared by results and taps, which differ only in the operation. With A, B and C registered in
// that order, C is asked first; if it returns 0, B and A hear nothing.
void SearchInside::deliver(const srchToMainThread& message, int (*operation)(SrchProtocol&, const srchToMainThread&)) {
    // The delegates of the moment the answer arrives, newest first, each once: a screen a
    // handler pushes registers meanwhile and must neither get this answer nor shift the
    // order so that another is called twice. One removed meanwhile is skipped.
    std::vector<SrchProtocol*> order;
    {
        // The lock covers the copying only. Handlers may register or remove delegates, which takes
        // the same lock, so calling them while holding it would deadlock.
        std::lock_guard<std::mutex> guard(searchIFLock);
        order.assign(m_delegateArray.rbegin(), m_delegateArray.rend());
    }
    for (SrchProtocol* delegate : order) {
        // Asked again just before each call, because an earlier handler in this round may have
        // removed and destroyed this delegate. The pointer in the copied list would then be
        // dangling.
        if (!isRegistered(delegate)) continue;
        if (operation(*delegate, message) == 0) return;
    }
}

// Buttons are numbered 0 left, 1 middle, 2 right; any other number does nothing.
void SearchInside::clickPaoPaoButton_Info_type(int button, BMKOverlayBase* overlay, int /*type*/) {
    if (button == 0) onPopupOverlayLeft(overlay);
    else if (button == 1) onPopupOverlayMid(overlay);
    else if (button == 2) onPopupOverlayRight(overlay);
}

void SearchInside::sendPaoPao(BMKOverlayBase* overlay, int position) {
    if (!overlay) return;
    srchToMainThread message;
    const auto* result = dynamic_cast<const BMKSrcOverlay*>(overlay);
    // The search kind is read from the overlay itself; -1 marks one that is not a BMKSrcOverlay.
    message.type = result ? result->iType() : -1;
    // The message is handled later on the main thread, when the tapped overlay may already have
    // been removed, so it carries a copy instead of the caller's pointer.
    message.obj = overlay->copyWithZone();
    message.postion = position;
    pellox::foundation::performOnMainThread([message] { Instance()->dealSrchPaoPaoDelegate(message); });
}

// --- readers by kind --------------------------------------------------------------------------

const std::vector<SearchRslt>* SearchInside::getSearReult(SrchType type) {
    // Null means that this kind has no list here, which differs from a search that found nothing.
    // The pointer is not the caller's to delete.
    if (type == kSrchName) return NameSearchManger::Instance()->search_getSearchReult();
    if (Srch_IsAroundType(type)) return MinTypeSearchManger::Instance()->search_getMinTypeSearchReult();
    if (type == kSrchPickUp) return PickUpSrch::Instance()->search_getpickUpSearchReult();
    return nullptr;  // the bus, road and intersection lists have readers of their own
}

// 0 is also the answer for a kind without a counter, so it does not prove that a search ran and
// found nothing.
int32_t SearchInside::getTotleNum(SrchType type) {
    if (type == kSrchName) return NameSearchManger::Instance()->getNameSrchTotalNum();
    if (Srch_IsAroundType(type)) return MinTypeSearchManger::Instance()->search_getMinTypeSrchTotalNum();
    if (type == kSrchBusRoutesFound) return BusSearchManger::Instance()->srchGetSelectBusRoutesTotalCnt();
    if (type == kSrchBusStationsFound) return BusSearchManger::Instance()->srchGetSelectBusStationsTotalCnt();
    if (type == kSrchBusRouteStops) return BusSearchManger::Instance()->srchGetBusRouteStopsTotalCnt();
    if (type == kSrchRoad) return RoadSearchManger::Instance()->srchGetRoadTotalCnt();
    if (type == kSrchIntersectionOneRoad) return IntersectionSearchManger::Instance()->getOneRdIntecTotalCnts();
    if (type == kSrchIntersectionTwoRoads) return IntersectionSearchManger::Instance()->getTwoRdIntecTotalsCnts();
    return 0;
}

// The caller owns the returned request. Null is the answer for a kind without a branch, so check
// before use.
std::unique_ptr<SrchRequestBase> SearchInside::getSrchReq(SrchType type) {
    if (type == kSrchName) return NameSearchManger::Instance()->getNameSrchReq();
    if (Srch_IsAroundType(type)) return MinTypeSearchManger::Instance()->getMinTypeSrchReq();
    if (type == kSrchIntersectionOneRoad || type == kSrchIntersectionTwoRoads)
        return IntersectionSearchManger::Instance()->getLastReqInfo(type);
    return nullptr;
}

// Opens the popup of one entry through the manager of the kind. A kind with no branch changes
// nothing and returns 0.
int SearchInside::openPaoPao_index_admin(SrchType type, int32_t index, bool animate) {
    if (type == kSrchName) return NameSearchManger::Instance()->openPaoPao_admin(index, animate);
    if (Srch_IsAroundType(type)) return MinTypeSearchManger::Instance()->openPaoPao_index_admin(type, index, animate);
    if (type == kSrchBusStationsFound || type == kSrchBusRouteStops)
        return BusSearchManger::Instance()->openPaoPao_index_admin(type, index, animate);
    if (type == kSrchIntersectionOneRoad || type == kSrchIntersectionTwoRoads)
        return IntersectionSearchManger::Instance()->openIntersectionPaoPao_dataIndex_admin(type, index, animate);
    return 0;
}

// Only the bus and intersection managers are asked. Name and around searches return 0 here,
// although openPaoPao_index_admin does open their popups.
int SearchInside::getPaoPaoState_index(SrchType type, int32_t index) {
    if (type == kSrchBusStationsFound || type == kSrchBusRouteStops)
        return BusSearchManger::Instance()->getPaoPaoState_index(type, index);
    if (type == kSrchIntersectionOneRoad || type == kSrchIntersectionTwoRoads)
        return IntersectionSearchManger::Instance()->getPaoPaoState_dataIndex(type, index);
    return 0;
}

int32_t SearchInside::getPaoPaoNowPistion(SrchType type) {
    if (type == kSrchName) return NameSearchManger::Instance()->getPaoPaoNowPistion();
    if (Srch_IsAroundType(type)) return MinTypeSearchManger::Instance()->getPaoPaoNowPistion();
    // Both bus kinds read one position, as the manager is not told which is meant; the
    // intersection manager is told.
    if (type == kSrchBusStationsFound || type == kSrchBusRouteStops)
        return BusSearchManger::Instance()->getPaoPaoNowPistion();
    if (type == kSrchIntersectionOneRoad || type == kSrchIntersectionTwoRoads)
        return IntersectionSearchManger::Instance()->getIntersectionPaoPaoPosition(type);
    return 0;
}

// The intersection call takes no kind, so clearing either of the two intersection searches has the
// same effect. A kind without a branch is left alone.
void SearchInside::srchClearDraw(SrchType type) {
    if (type == kSrchName) NameSearchManger::Instance()->clearDraw();
    else if (Srch_IsAroundType(type)) MinTypeSearchManger::Instance()->clearDraw(type);
    else if (type == kSrchBusStationsFound || type == kSrchBusRouteStops) BusSearchManger::Instance()->clearDraw(type);
    else if (type == kSrchIntersectionOneRoad || type == kSrchIntersectionTwoRoads)
        IntersectionSearchManger::Instance()->clearIntersecionOverlay();
}

// Only the pick-up search has a state to report; the others read as 0.
int32_t SearchInside::getSearchState(SrchType type) {
    return type == kSrchPickUp ? PickUpSrch::Instance()->getSearchPickUpState() : 0;
}

// Kind 14's input history belongs to the search screens' road search.
int SearchInside::historyInput_Insert_type(const std::string& text, SrchType type) {
    // 0 stands both for a kind that keeps no input history and for a store that failed.
    SrchHistory* history = SrchHistory::inputOf(type);
    return history ? history->insert_data(text) : 0;
}
std::vector<std::string> SearchInside::historyInput_getData(SrchType type) {
    // A missing list and a failed query both become an empty vector, so a screen can show the
    // result without checking.
    SrchHistory* history = SrchHistory::inputOf(type);
    return history ? history->get_data().value_or(std::vector<std::string>{}) : std::vector<std::string>{};
}
void SearchInside::clearHistroyRecords(SrchType type) {
    if (SrchHistory* history = SrchHistory::inputOf(type)) history->clearRecords();
}
int SearchInside::historyCity_Insert_code_type(const std::string& cityName, int32_t code, SrchType type) {
    // The list is keyed by code, so choosing a city again moves its row to the top instead of
    // adding a second one.
    SrchHistory* history = SrchHistory::cityOf(type);
    return history ? history->insert_data(cityName, code) : 0;
}
std::vector<CityHitory> SearchInside::historyCity_getData(SrchType type) {
    SrchHistory* history = SrchHistory::cityOf(type);
    return history ? history->cityHistroy_get_data().value_or(std::vector<CityHitory>{}) : std::vector<CityHitory>{};
}

// Opened on first use and then shared; the lock keeps two first callers from opening the file
// twice. A missing folder or a failed open leaves db null, so the next call tries again.
DataBaseTemplate* SearchInside::openSrchDB() {
    static std::mutex lock;
    static DataBaseTemplate* db = nullptr;  // kept for the life of the process
    std::lock_guard<std::mutex> guard(lock);
    if (!db) {
        const char* folder = UPF_Config_GetEDBPath();
        if (!folder) return nullptr;
        // The folder and the file name are joined without a separator, so the configured path has
        // to end with one. release() gives up ownership, and the connection is never closed here.
        db = openHistoryStore(std::string(folder) + "SrchDB").release();
    }
    return db;
}

// The caller owns the store. When the open fails, the half-made object is destroyed on return and
// null comes back, so a non-null result is an opened store.
std::unique_ptr<DataBaseTemplate> SearchInside::openHistoryStore(const std::string& file) {
    auto opened = std::make_unique<DataBaseTemplate>();
    pellox::db::StoreKind kind;
    kind.holds = "搜索历史";
    if (!pellox::db::DB_OpenChecked(*opened, file, kind).opened()) return nullptr;
    return opened;
}
