// The intersection search: the crossings of one named road (kind 15) or of two (kind 16)
// near a position, on the search hub's worker. The worker keeps them on its own copy; the
// lists the screens read change only on the main thread, at the search's hand-over
// (SrchKept).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/hub/SrchKept.h"
#include "search/road/RoadSearchRecords.h"

struct SearchReqQueue;

// What the intersection search keeps, per kind: the last answered request, the crossings
// and the first page's total.
struct IntersectionSearchKept {
    std::optional<IntersectionSearchReqInfo> m_preOneRdReqInfo;
    std::optional<IntersectionSearchReqInfo> m_preTwoRdReqInfo;
    int32_t m_iOneRdIntecTotalCnts = 0;
    std::vector<IntersecionSearchResult> m_arrOneRdIntecResultList;
    int32_t m_iTwoRdIntecTotalCnts = 0;
    std::vector<IntersecionSearchResult> m_arrTwoRdIntecResultList;

    // The kind's request, list and total (kind 15, else 16).
    std::optional<IntersectionSearchReqInfo>& requestOf(SrchType kind) {
        return kind == kSrchIntersectionOneRoad ? m_preOneRdReqInfo : m_preTwoRdReqInfo;
    }
    std::vector<IntersecionSearchResult>& listOf(SrchType kind) {
        return kind == kSrchIntersectionOneRoad ? m_arrOneRdIntecResultList : m_arrTwoRdIntecResultList;
    }
    int32_t& totalOf(SrchType kind) {
        return kind == kSrchIntersectionOneRoad ? m_iOneRdIntecTotalCnts : m_iTwoRdIntecTotalCnts;
    }
};

class IntersectionSearchManger {
  public:
    static IntersectionSearchManger* Instance();

    // Worker thread: runs the item and hands the code with the crossings it left to the hub.
    int32_t searchIntersectionReqInfo(SearchReqQueue& item);

    // --- the steps of a search, on the worker's copy (worker thread, or the main thread
    // while no search runs) ---
    // The position is not compared: the same search from elsewhere is answered from the cache.
    int32_t checkIntersectionSrchRequest(const IntersectionSearchReqInfo& request);
    void resetReqData(SrchType kind);
    static bool makeIntersectionSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum,
                                                              const IntersectionSearchReqInfo& request);
    int32_t parseIntersectionResults_reqInfo(const char* data, size_t length,
                                             const IntersectionSearchReqInfo& request);
    // The main-thread step that shows the crossings as the worker's copy holds them now.
    std::function<void()> handOver() { return kept_.handOver(); }

    // --- results: main thread ---
    const std::vector<IntersecionSearchResult>& getOneRdIntecResultList() const {
        return shown().m_arrOneRdIntecResultList;
    }
    int32_t getOneRdIntecTotalCnts() const { return shown().m_iOneRdIntecTotalCnts; }
    const std::vector<IntersecionSearchResult>& getTwoRdIntecResultList() const {
        return shown().m_arrTwoRdIntecResultList;
    }
    int32_t getTwoRdIntecTotalsCnts() const { return shown().m_iTwoRdIntecTotalCnts; }
    std::unique_ptr<IntersectionSearchReqInfo> getLastReqInfo(SrchType kind) const;
    // Drops both kinds' crossings and requests. The manager lives for the process and the app never
    // starts it afresh: the search cases do, so that none sees another's cache.
    void reset() { kept_.reset(); }

    // Place of an index: 1 below 0, 2 beyond the total, 4 not loaded, else the place
    // (0 middle, 1 first, 2 last, 3 the only one).
    int32_t getPaoPaoState_dataIndex(SrchType kind, int32_t index) const;
    int32_t getIntersectionPaoPaoPosition(SrchType kind) const;
    // The title of an intersection's bubble.
    static std::string bubbleTitle(const IntersecionSearchResult& result);

    // --- the map (main thread); the bubbles of both kinds go under overlay kind 14 ---
    // Opens the result's bubble with its popup and moves the map there; the place as above.
    int32_t openIntersectionPaoPao_dataIndex_admin(SrchType kind, int32_t index, bool animate);
    void controlSrcData_datas_dataType(int32_t index, const std::vector<IntersecionSearchResult>& list, SrchType kind);
    void makeSrcOverlayData_dataType(const std::vector<IntersecionSearchResult>& list, SrchType kind);
    void makeSrcPopup(int32_t index);
    void clearIntersecionOverlay();
    // Centres the map on the point, scale and azimuth kept: animated with the flag, else at once.
    void scollToPoint_admin(int32_t x, int32_t y, bool flag);

  private:
    IntersectionSearchManger() = default;
    const IntersectionSearchKept& shown() const { return kept_.shown(); }
    // One run's steps; searchIntersectionReqInfo holds the manager's one-run guard around them.
    int32_t startSearchIntersectionReq(SearchReqQueue& item);
    const std::vector<IntersecionSearchResult>* listOf(SrchType kind) const;
    int32_t totalOf(SrchType kind) const;

    std::atomic<int32_t> m_iSearchStatus{0};
    SrchKept<IntersectionSearchKept> kept_;
    int32_t m_iCurBubbleIndex = 0;  // main thread
};
