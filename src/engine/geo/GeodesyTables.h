// The per-degree factor tables (0..90 degrees of latitude) behind the metre/span
// conversions.
#pragma once

#include <array>
#include <cstdint>

namespace pellox::geo {

using DegreeTable = std::array<uint16_t, 91>;

struct GeodesyTables {
    DegreeTable metersToLatSpan;  // latitude units per metre x 50002 / 256
    DegreeTable metersToLonSpan;  // longitude units per metre x 50002 / 256, capped
    DegreeTable latSpanToMeters;  // metres per latitude unit x 2^22
    DegreeTable lonSpanToMeters;  // metres per longitude unit x 2^22
};

const GeodesyTables& geodesyTables();

}  // namespace pellox::geo
