// Bus route results as the bus screens read them: the stop lists of a plan.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "guide/walkbus/WalkBusRecords.h"

class UIRoutRGMethod {
  public:
    static UIRoutRGMethod& Instance();

    // The plan's stop lists keyed by the index of each bus link's first step.
    std::shared_ptr<const std::map<int, std::vector<BusStopInfo>>> getBusRouteStopDatas(int plan);
    // Station number s of step g's list (1-based; 0 and 1 both name the first); none when
    // the list is missing or shorter.
    std::optional<BusStopInfo> getBusStopDetailInfo_iGuidIndex_iStationIndex(int plan, int guideIndex,
                                                                           int station);
    // Screens call it when a bus or walk route goes; nothing is kept here to clear.
    void clearBusDetailData() {}
    int getBusDetailDataStationCnts_iGuidIndex(int /*guideIndex*/) { return 0; }

  private:
    UIRoutRGMethod() = default;
};
