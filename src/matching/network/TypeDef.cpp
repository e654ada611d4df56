/*
 * Derives both scale factors from one latitude constant; the cosine is worked out once, on first
 * use, and then kept for later calls.
 */
#include "matching/network/TypeDef.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kModelLatitude = 38.0;
}

double typeDef::GetMerterPerLon() {
    static const double metres = [] {
        const double degrees = std::clamp(std::fabs(std::round(kModelLatitude)), 0.0, 90.0);
        return std::cos(degrees * std::numbers::pi / 180.0) * 30.0;
    }();
    return metres;
}

double typeDef::MetresPerUnit() {
    return GetMerterPerLon() / 2560.0 * 72000.0 / 255.0;
}
