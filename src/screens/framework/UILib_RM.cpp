/*
 * Passes the screens' map-matching calls on to RoadMatchingService and wraps the engine's distance
 * calculation. Position and speed are fetched anew on each call and not cached, so two successive
 * calls may describe different moments.
 */
#include "screens/framework/UILib_RM.h"

#include "engine/geo/Geodesy.h"
#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatchingService.h"

UILib_RM& UILib_RM::Instance() {
    static UILib_RM instance;
    return instance;
}

GeoLocation UILib_RM::UILib_MM_GetUFOAbsPosition() {
    LocationOut last;
    RoadMatchingService::getUFOLocationInfo(&last);
    return GeoLocation(last.longitude, last.latitude);
}

int UILib_RM::UILib_MM_GetUFORunSpeed() {
    LocationOut last;
    RoadMatchingService::getUFOLocationInfo(&last);
    // The cast drops the fraction instead of rounding: 13.9 becomes 13.
    return static_cast<int>(last.speed);
}

int UILib_RM::UILib_MM_SetUFORunningMode(int mode) {
    RoadMatchingService::setMathingModle(mode);
    return 0;
}

int UILib_RM::UILib_MM_GetUFORunningMode() {
    int mode = 0;
    RoadMatchingService::getMathingModle(&mode);
    return mode;
}

void UILib_RM::UILib_MM_Pause(bool pause) { RoadMatchingService::setRoadMatchServicePause(pause ? 1 : 0); }
bool UILib_RM::UILib_MM_StartSaveMMLog() { return RoadMatchingService::startSaveLog(); }
bool UILib_RM::UILib_MM_StopSaveMMLog() { return RoadMatchingService::stopSaveLog(); }

UILib_Library_If& UILib_Library_If::Instance() {
    static UILib_Library_If instance;
    return instance;
}

uint32_t UILib_Library_If::Lib_calcDistancePointToPoint_geoLocationB(const GeoLocation& a, const GeoLocation& b) {
    uint32_t meters = 0;
    // The status is folded into the result, so a failed calculation looks the same as two
    // coinciding points; callers can't tell them apart.
    return CalcDistanceMeters(&meters, a, b) == 0 ? meters : 0;
}
