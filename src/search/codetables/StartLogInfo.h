// The start picture's description as the start-picture service gives it.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kStartPictureDefaultShowTime = 3000;

struct StartLog_Info {
    double beginTime = 0;   // seconds since 1970
    double finishTime = 0;
    int32_t showTime = kStartPictureDefaultShowTime;
    std::string iconUrl;
    int32_t ID = 0;
    int32_t iVersionCode = 0;
};
