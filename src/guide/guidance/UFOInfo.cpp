/*
 * Reduces a matched position to the vehicle record that guidance reads, converting the bearing to
 * its direction unit.
 */
#include "guide/guidance/UFOInfo.h"

#include "guide/request/UFOPlainInfo.h"
#include "matching/records/LocationInt.h"

UFOInfo LocationTOUFOInfo(const LocationOut* location) {
    UFOInfo ufo;
    if (!location) return ufo;
    if (location->onRoad) {
        ufo.iMMStatus = UFOInfo::kOnRoad;
    } else {
        // Speed decides only off the road; a vehicle standing on a road still counts as on road.
        ufo.iMMStatus = location->speed > 0.0f ? UFOInfo::kMovingOffRoad : UFOInfo::kStopped;
    }
    ufo.stUFOAbsPos = GeoLocation(location->longitude, location->latitude);
    ufo.sUFODirection = static_cast<int16_t>(UFODirFromBearing(location->bearing));
    ufo.sUFOSpeed = location->speed;
    ufo.iRoadType = location->fow;
    ufo.iRoadKind = location->nrc;
    ufo.construct = location->construct;
    ufo.onRoad = location->onRoad;
    ufo.routeprepared = location->routeprepared;
    return ufo;
}
