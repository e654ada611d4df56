/*
 * Supplies what differs between the bus and the walk follow-up map: the traits record handed to
 * the shared base, the indices a screen starts from, the place of the step bubble and the list
 * behind the list button. The init methods store the indices, and drawGuidPoint later reads them
 * and asks RGServer for the position afresh at each call. When the server has no position for the
 * step, no bubble is requested.
 */
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"

namespace {

const BWFollowUpTraits kBusTraits{5, 3, 0, [] { return std::shared_ptr<Cell>(CellBase::create<Cell_Rout_BusListData>()); }};
const BWFollowUpTraits kWalkTraits{4, 4, 2, [] { return std::shared_ptr<Cell>(CellBase::create<Cell_Rout_Walk>()); }};

}  // namespace

// --- bus ---------------------------------------------------------------------------------

Cell_BW_BusFU::Cell_BW_BusFU() : Cell_BW_FollowUp(kBusTraits) {}

void Cell_BW_BusFU::initWithCell_BW_FU_routeIndex_stationIndex(int step, int plan, int station) {
    m_iGuidePostion = step;
    m_iRouteIndex = plan;
    m_iStationIndex = station;
    RGServer::setCurBusStopSelectIndex(station);
}

void Cell_BW_BusFU::drawGuidPoint() {
    RGServer::setCurBusStopSelectIndex(m_iStationIndex);
    MapInterface::setMapAzimuth(kNorthUp);
    // The step's own position stands in where the stop list lacks the entry.
    std::optional<GeoLocation> point;
    int step = m_iGuidePostion;
    const auto steps = RGServer::getBusRouteDetailInfoList(m_iRouteIndex);
    if (steps && m_iGuidePostion >= 0 && static_cast<size_t>(m_iGuidePostion) < steps->size())
        point = (*steps)[static_cast<size_t>(m_iGuidePostion)].routePos;
    if (m_iStationIndex >= 0) {
        const auto stops = RGServer::getBusRouteStopDatas(m_iRouteIndex);
        // Without a stop list the iterator is only a placeholder; the condition below tests stops
        // first, so it is neither compared nor dereferenced.
        const auto it = stops ? stops->find(m_iGuidePostion) : decltype(stops->end()){};
        // Rows 0 and 1 both read entry 0 and row 3 reads entry 2; the size check below rejects a
        // row past the end, which leaves the step's own position in place.
        const size_t entry = m_iStationIndex <= 1 ? 0 : static_cast<size_t>(m_iStationIndex - 1);
        if (stops && it != stops->end() && entry < it->second.size()) {
            point = it->second[entry].stopPos;
            // A bubble placed at a stop is passed -1 instead of the step's index.
            step = -1;
        }
    }
    if (point) showStepBubble(kOverlayBus, step, *point, false);
}

void Cell_BW_BusFU::dealListBtn() {
    setAnimation_subType(3, 2);
    pushToViewController_animated(Cell_Rout_BusDetailData::initWithCell_BusDetai(m_iRouteIndex), false);
}

// --- walk --------------------------------------------------------------------------------

Cell_BW_WalkFU::Cell_BW_WalkFU() : Cell_BW_FollowUp(kWalkTraits) {}

void Cell_BW_WalkFU::initWithCell_BW_WalkFU_routeIndex(int step, int routeIndex) {
    m_iGuidePostion = step;
    m_iRouteIndex = routeIndex;
}

void Cell_BW_WalkFU::drawGuidPoint() {
    MapInterface::setMapAzimuth(kNorthUp);
    if (const auto step = RGServer::getWalkRouteDetailInfo(m_iGuidePostion))
        showStepBubble(kOverlayWalk, m_iGuidePostion, step->routePos, false);
}

void Cell_BW_WalkFU::dealListBtn() {
    setAnimation_subType(3, 2);
    pushToViewController_animated(CellBase::create<Cell_Rout_Walk>(), false);
}
