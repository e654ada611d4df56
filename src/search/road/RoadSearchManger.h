// The road search: roads by name within a city, on the search hub's worker. The worker
// keeps the roads on its own copy; the list the screens read changes only on the main
// thread, at the search's hand-over (SrchKept).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "search/hub/SrchKept.h"
#include "search/road/RoadSearchRecords.h"

struct SearchReqQueue;

// What the road search keeps: the last answered request, the roads and the first page's total.
struct RoadSearchKept {
    std::optional<RoadSearchReqInfo> m_preRdSearchReq;
    int32_t m_iRdTotalCnts = 0;
    std::vector<RoadSearchResult> m_arrRoads;
};

// The service code, then "pageinfo=" when both page numbers are above 0.
std::string Srch_RoadRequestHead(const char* service, const SrchPageInfo& page);

class RoadSearchManger {
  public:
    static RoadSearchManger* Instance();

    // Worker thread: runs the item and hands the code with the roads it left to the hub.
    int32_t searchRoadReqInfo(SearchReqQueue& item);

    // --- the steps of a search, on the worker's copy (worker thread, or the main thread
    // while no search runs) ---
    int32_t checkRoadSrchRequest(const RoadSearchReqInfo& request);
    void resetReqData();
    static bool makeRdSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum, const RoadSearchReqInfo& request);
    int32_t parseRoadResults_reqInfo(const char* data, size_t length, const RoadSearchReqInfo& request);
    // The main-thread step that shows the roads as the worker's copy holds them now.
    std::function<void()> handOver() { return kept_.handOver(); }

    // --- results: main thread ---
    const std::vector<RoadSearchResult>& srchGetRoadLists() const { return kept_.shown().m_arrRoads; }
    int32_t srchGetRoadTotalCnt() const { return kept_.shown().m_iRdTotalCnts; }
    // Drops the roads and the last request. The manager lives for the process and the app never
    // starts it afresh: the search cases do, so that none sees another's cache.
    void reset() { kept_.reset(); }

  private:
    RoadSearchManger() = default;
    // One run's steps; searchRoadReqInfo holds the manager's one-run guard around them.
    int32_t startSearchRoadReq(SearchReqQueue& item);

    std::atomic<int32_t> m_iSearchStatus{0};
    SrchKept<RoadSearchKept> kept_;
};
