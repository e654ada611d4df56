// One version file or version-service answer in memory.
#pragma once

#include <cstdint>
#include <string>

struct VersionInfoRecord {
    struct Updater {
        int32_t iUpdatelevel = 0;  // 0 none, 2 optional, 7 required
        int32_t iTip_frequency = 0;  // hours between two prompts of an optional update
        std::string pcdesc;
        std::string title;
    };
    struct Target {
        int32_t iCode = 0;
        std::string url;
        std::string name;
    };
    struct Components {
        char cVersionName[128] = {};
        int32_t iStartLog = 0;
        int32_t iVersionCode = 0;
        int32_t iLowChange = 0;
        int32_t iViewDataCode = 0;
        int32_t iMMDataCode = 0;
        int32_t iEyeDataCode = 0;
        int32_t iAdrCode = 0;
        int32_t iPoiType = 0;
    };
    Updater stUpdater;
    Target stTarget;
    Components stComponents;
};

inline constexpr int32_t kUpdateLevelNone = 0;
inline constexpr int32_t kUpdateLevelOptional = 2;
inline constexpr int32_t kUpdateLevelRequired = 7;
