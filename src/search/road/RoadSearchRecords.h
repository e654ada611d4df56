// The records of the road and intersection searches. Positions are map units; texts UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"

class RoadSearchReqInfo : public SrchRequestBase {
  public:
    int32_t m_iCityCode = 0;  // sent only when above 0
    SrchPageInfo m_stPageInfo;
    std::string m_strRoadReqName;

    void clear() { *this = RoadSearchReqInfo(); }
};

struct RoadSearchResult {
    int32_t m_iCityCode = 0;
    std::string m_strRdName;
};

class IntersectionSearchReqInfo : public SrchRequestBase {
  public:
    int32_t m_iIntersectionSrchType = 0;  // 15 one road, 16 two roads
    int32_t m_iCityCode = 0;
    SrchPageInfo m_stPageInfo;
    SrchLocation m_stGeom;  // sent only when both coordinates are above 0
    std::string m_strRoadAName;
    std::string m_strRoadBName;

    void clear() { *this = IntersectionSearchReqInfo(); }
};

struct IntersecionSearchResult {
    int32_t m_iCityCode = 0;
    int32_t m_iDistance = 0;
    int32_t m_iDirection = 0;  // sector 0 north to 7 north-west, clockwise
    SrchLocation m_stGeom;
    std::string m_strMainRdName;
    std::string m_strSecondRdName;
};
