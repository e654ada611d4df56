/*
 * Writes a start position into the settings as the last matched one, and later switches the
 * located cursor on and compares where it stands with that start.
 */
#include "demo/DemoCursor.h"

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/service/LastPosition.h"
#include "overlay/facade/MapInterface.h"

namespace {

constexpr double kDemoAccuracyMetres = 35.0;

}  // namespace

void DemoCursor_SaveStart(const GeoLocation& start) {
    EDBManger::Instance().edb_db_set_single_str_val_type(lastposition::format(start.longitude, start.latitude),
                                                         EDBSettingSlot::Str::LastMatchedPosition);
}

bool DemoCursor_Show(const GeoLocation& start, std::string* detail) {
    MapInterface::setUFOAccuracy(kDemoAccuracyMetres);
    MapInterface::setUFOLocationState(true);
    const GeoLocation at = MapInterface::getUFOUserLocation();
    // The detail is optional and is filled on a mismatch too, so the caller can tell where the
    // cursor stood. In this unit one degree is 3600 * 2560 = 9216000.
    if (detail) {
        *detail = "at " + std::to_string(at.longitude) + ", " + std::to_string(at.latitude) +
                  " (1/2560 arc-second), accuracy " + std::to_string(static_cast<int>(kDemoAccuracyMetres)) + " m";
    }
    return at == start;
}
