// One region of the region code table in memory.
#pragma once

#include <cstdint>

struct CityCodeRecord {
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
    };
    uint32_t key = 0;
    uint32_t admin_code = 0;  // all bits set for an unnamed row
    uint32_t attr = 0;
    uint32_t cityLevel = 0;
    char name[512] = {};
    char first_letter[32] = {};
    Point bounds[2];  // (minX, minY), (maxX, maxY)
};

// attr values.
inline constexpr uint32_t kRegionAttrProvince = 1;
inline constexpr uint32_t kRegionAttrMunicipality = 2;
inline constexpr uint32_t kRegionAttrCity = 3;
inline constexpr uint32_t kRegionAttrDistrict = 4;
