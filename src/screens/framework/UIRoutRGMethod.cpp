/*
 * Fetches a plan's stop lists from RGServer and picks single stops out of them; nothing is cached
 * here.
 */
#include "screens/framework/UIRoutRGMethod.h"

#include "guide/server/RGServer.h"

UIRoutRGMethod& UIRoutRGMethod::Instance() {
    static UIRoutRGMethod instance;
    return instance;
}

std::shared_ptr<const std::map<int, std::vector<BusStopInfo>>> UIRoutRGMethod::getBusRouteStopDatas(int plan) {
    return RGServer::getBusRouteStopDatas(plan);
}

std::optional<BusStopInfo> UIRoutRGMethod::getBusStopDetailInfo_iGuidIndex_iStationIndex(int plan, int guideIndex,
                                                                                       int station) {
    const auto lists = getBusRouteStopDatas(plan);
    // Rejecting negatives first keeps the index conversion below from hiding bad input.
    if (!lists || station < 0) return std::nullopt;
    const auto it = lists->find(guideIndex);
    if (it == lists->end() || it->second.empty()) return std::nullopt;
    // Station 3 reads index 2; in a two-stop list that index is out of range and yields no stop.
    const size_t at = station <= 1 ? 0 : static_cast<size_t>(station - 1);
    if (at >= it->second.size()) return std::nullopt;
    return it->second[at];
}
