// Short texts that route, search and favourites lists show: remaining distance,
// distance, duration, and the stop or line name inside a bus text. No state.
#pragma once

#include <cstdint>
#include <string>

class UILibrary {
  public:
    static UILibrary& Instance();

    // "10m" .. "950m", "1.0km" .. "9.9km" (truncated to 100 m), "10km" .. "9999km".
    std::string RestInfoDist(int32_t meters);
    // The same table for an unsigned distance (the drive guidance panels').
    static std::string RestInfoDistUnsigned(uint32_t meters);
    // "10m" .. "900m", then kilometres rounded to 0.1 km ("1.3km", "2km").
    std::string FormatDist(int32_t meters);
    // "HH:MM", at least one minute; seconds are dropped.
    std::string ConverSecondToString(int32_t seconds);
    // A bus text is a name with a detail in round brackets behind it: the name part...
    std::string getBusStopName(const std::string& busText);
    // ...and the part inside the last brackets.
    std::string getBusName(const std::string& busText);

  private:
    UILibrary() = default;
};
