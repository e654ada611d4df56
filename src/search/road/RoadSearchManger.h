// The road search: roads by name within a city, on the search hub's worker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/road/RoadSearchRecords.h"

struct SearchReqQueue;

// The service code, then "pageinfo=" when both page numbers are above 0.
std::string Srch_RoadRequestHead(const char* service, const SrchPageInfo& page);

class RoadSearchManger {
  public:
    static RoadSearchManger* Instance();

    int32_t searchRoadReqInfo(SearchReqQueue& item);
    int32_t startSearchRoadReq(SearchReqQueue& item);
    int32_t checkRoadSrchRequest(const RoadSearchReqInfo& request) const;
    void resetReqData();
    static bool makeRdSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum, const RoadSearchReqInfo& request);
    int32_t parseRoadResults_reqInfo(const char* data, size_t length, const RoadSearchReqInfo& request);

    const std::vector<RoadSearchResult>& srchGetRoadLists() const { return m_arrRoads; }
    int32_t srchGetRoadTotalCnt() const { return m_iRdTotalCnts; }

  private:
    RoadSearchManger() = default;

    std::optional<RoadSearchReqInfo> m_preRdSearchReq;
    std::atomic<int32_t> m_iSearchStatus{0};
    int32_t m_iRdTotalCnts = 0;
    std::vector<RoadSearchResult> m_arrRoads;
};
