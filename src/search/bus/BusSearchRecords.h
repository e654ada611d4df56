// The records of the bus searches: a request, a line, a line with its shape and stops, a
// stop and a shape point. Positions are map units; texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/hub/SearchRecords.h"

class BusSearchReqInfo : public SrchRequestBase {
  public:
    int32_t m_srchType = 0;
    int32_t m_iCityCode = 0;  // 0: search around m_geom
    SrchLocation m_geom;
    SrchPageInfo m_page;
    std::string m_strName;  // kind 9: the line id text

    void clear() { *this = BusSearchReqInfo(); }
};

struct BusRouteBaseInfo {
    int32_t m_iRouteKind = 0;
    int8_t m_cRouteType = 0;
    int8_t m_cDire = 0;
    bool m_bCardFlag = false;
    int16_t m_sStartingPrice = 0;
    int16_t m_sFullPrice = 0;
    int16_t m_sTotalTime = 0;
    int16_t m_sIntervalTime = 0;
    int32_t m_iRouteLength = 0;
    int32_t m_iRouteStationCnt = 0;
    std::string m_strGuid;
    std::string m_strStartTime;
    std::string m_strEndTime;
    std::string m_strRouteName;
};

struct BusStationInfo {
    int32_t m_iType = 0;
    SrchLocation m_stGeom;
    std::string m_strGuid;
    std::string m_strName;
    std::string m_strRelativeLine;  // stop searches only
};

struct BusStationNodeInfo {
    SrchLocation m_stGeom;
};

struct BusRouteDetailInfo : BusRouteBaseInfo {
    std::vector<BusStationInfo> m_arrBusStations;
    std::vector<BusStationNodeInfo> m_arrBusNodes;
    int32_t m_iNodeCnt = 0;
};
