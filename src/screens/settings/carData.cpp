/*
 * Filters matched positions twice, by provider and then by guide state, and adds each accepted leg
 * to a sum under m_DataLock, the lock that reading and clearing take too.
 */
#include "screens/settings/carData.h"

#include "engine/events/EventIds.h"
#include "matching/records/GEOHelper.h"
#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatchingService.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UILib_UIDef.h"

carData& carData::Instance() {
    // Never unregistered, so it outlives the matching service's last call.
    static carData* data = [] {
        auto* made = new carData;
        RoadMatchingService::setLocationChangle(made);
        return made;
    }();
    return *data;
}

void carData::onLocationChanged(const LocationOut& location) {
    if (location.provider == PositionProvider::kSimulated) return;
    pushPoint(location.longitude, location.latitude);
}

void carData::pushPoint(int32_t longitude, int32_t latitude) {
    if (UILib_UIDef::getGuideStateAnyThread() == 2) return;
    // Fired before the lock is taken: a handler run inside this call that reads the sum would
    // otherwise block on the non-recursive mutex.
    UIEventSendAndBind::fireEvent(EVENT_ID_GPS_CHANGED);
    std::lock_guard<std::mutex> hold(m_DataLock);
    // Both zero means no position yet, so the first one only sets the start.
    if (lastLongitude_ != 0 || lastLatitude_ != 0)
        m_fTotalDistance += GEOHelper::calcDistanceOnEarth(lastLongitude_, lastLatitude_, longitude, latitude);
    lastLongitude_ = longitude;
    lastLatitude_ = latitude;
}

int32_t carData::getTotalDistance() {
    std::lock_guard<std::mutex> hold(m_DataLock);
    // Drops the fraction: 1999.9 reads as 1999.
    return static_cast<int32_t>(m_fTotalDistance);
}

void carData::clearTotalDistance() {
    std::lock_guard<std::mutex> hold(m_DataLock);
    m_fTotalDistance = 0;
}
