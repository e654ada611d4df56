// The intersection search: the crossings of one named road (kind 15) or of two (kind 16)
// near a position, on the search hub's worker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/road/RoadSearchRecords.h"

struct SearchReqQueue;

class IntersectionSearchManger {
  public:
    static IntersectionSearchManger* Instance();

    int32_t searchIntersectionReqInfo(SearchReqQueue& item);
    int32_t startSearchIntersectionReq(SearchReqQueue& item);
    // The position is not compared: the same search from elsewhere is answered from the cache.
    int32_t checkIntersectionSrchRequest(const IntersectionSearchReqInfo& request) const;
    void resetReqData(SrchType kind);
    static bool makeIntersectionSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum,
                                                              const IntersectionSearchReqInfo& request);
    int32_t parseIntersectionResults_reqInfo(const char* data, size_t length,
                                             const IntersectionSearchReqInfo& request);

    const std::vector<IntersecionSearchResult>& getOneRdIntecResultList() const { return m_arrOneRdIntecResultList; }
    int32_t getOneRdIntecTotalCnts() const { return m_iOneRdIntecTotalCnts; }
    const std::vector<IntersecionSearchResult>& getTwoRdIntecResultList() const { return m_arrTwoRdIntecResultList; }
    int32_t getTwoRdIntecTotalsCnts() const { return m_iTwoRdIntecTotalCnts; }
    std::unique_ptr<IntersectionSearchReqInfo> getLastReqInfo(SrchType kind) const;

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
    const std::vector<IntersecionSearchResult>* listOf(SrchType kind) const;
    int32_t totalOf(SrchType kind) const;

    std::optional<IntersectionSearchReqInfo> m_preOneRdReqInfo;
    std::optional<IntersectionSearchReqInfo> m_preTwoRdReqInfo;
    std::atomic<int32_t> m_iSearchStatus{0};
    int32_t m_iOneRdIntecTotalCnts = 0;
    std::vector<IntersecionSearchResult> m_arrOneRdIntecResultList;
    int32_t m_iTwoRdIntecTotalCnts = 0;
    std::vector<IntersecionSearchResult> m_arrTwoRdIntecResultList;
    int32_t m_iCurBubbleIndex = 0;
};
