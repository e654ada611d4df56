/*
 * Saves a start position as the last matched position, and switches the map's position cursor on
 * with a fixed accuracy.
 */
#include "app/DemoCursor.h"

#include <cstdio>

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "overlay/facade/MapInterface.h"

namespace {

constexpr double kDemoAccuracyMetres = 35.0;

}  // namespace

void DemoCursor_SaveStart(const GeoLocation& start) {
    char saved[32];
    // Two right-aligned columns of ten, longitude first: 1000 becomes six spaces and "1000".
    std::snprintf(saved, sizeof saved, "%10d%10d", start.longitude, start.latitude);
    EDBManger::Instance().edb_db_set_single_str_val_type(saved, EDBSettingSlot::Str::LastMatchedPosition);
}

bool DemoCursor_Show(const GeoLocation& start, std::string* detail) {
    MapInterface::setUFOAccuracy(kDemoAccuracyMetres);
    MapInterface::setUFOLocationState(true);
    const GeoLocation at = MapInterface::getUFOUserLocation();
    if (detail) {
        *detail = "at " + std::to_string(at.longitude) + ", " + std::to_string(at.latitude) +
                  " (1/2560 arc-second), accuracy " + std::to_string(static_cast<int>(kDemoAccuracyMetres)) + " m";
    }
    // The start is not handed to the map here, so true means that the map already stood at it.
    return at == start;
}
