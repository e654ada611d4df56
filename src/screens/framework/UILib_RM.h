// Map matching as the screens use it: the vehicle position and speed, the matching
// mode, pausing the output and the matching log.
#pragma once

#include "engine/geo/GeoLocation.h"

class UILib_RM {
  public:
    static UILib_RM& Instance();

    GeoLocation UILib_MM_GetUFOAbsPosition();
    // Metres per second, truncated.
    int UILib_MM_GetUFORunSpeed();
    // 0 car (guidance or a simulated drive starts), 3 automatic (any route ends). Returns 0.
    int UILib_MM_SetUFORunningMode(int mode);
    int UILib_MM_GetUFORunningMode();
    void UILib_MM_Pause(bool pause);
    bool UILib_MM_StartSaveMMLog();
    bool UILib_MM_StopSaveMMLog();
    int UILib_MM_StopDrivingSimulateMode() { return 0; }

  private:
    UILib_RM() = default;
};

class UILib_Library_If {
  public:
    static UILib_Library_If& Instance();
    // Whole metres; 0 when the distance cannot be computed.
    uint32_t Lib_calcDistancePointToPoint_geoLocationB(const GeoLocation& a, const GeoLocation& b);

  private:
    UILib_Library_If() = default;
};
