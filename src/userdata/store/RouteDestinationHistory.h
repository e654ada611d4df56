// The older store of route destinations, in a file of its own ("RGDB" in the data
// folder, table RouteHistroyDest). Nothing in the system writes to it any more; route
// guidance's facade still reads it, as its HistoryDest records.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/db/DataBaseTemplate.h"
#include "engine/geo/GeoLocation.h"

// One row of the table.
struct RouteHistroyDestRow {
    std::string strName;
    std::string strAddress;
    std::string strTel;
    std::string strTime;
    GeoLocation destPos;
    std::string remark;
};

class RouteDestinationHistory {
  public:
    static RouteDestinationHistory& Instance();

    // A row with the destination's name, address and point and the local time
    // "yyyy-MM-dd  HH:mm:ss"; true when written.
    bool insertRouteDestinationHistoryData(const std::string& name, const std::string& address,
                                           const GeoLocation& point);
    int32_t getRouteDestinationHistoryDataCnt();
    std::vector<RouteHistroyDestRow> getRouteDestinationHistoryData();

  private:
    RouteDestinationHistory() = default;
    // Opens the file of the current data folder on first use; the caller holds lock_.
    DataBaseTemplate& db();

    std::mutex lock_;
    DataBaseTemplate db_;
    std::string openedFolder_;
};
