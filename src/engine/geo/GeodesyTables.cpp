#include "engine/geo/GeodesyTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellox::geo {
namespace {

// The tables follow the Bessel 1841 ellipsoid: the meridian radius M and the prime
// vertical radius N give the metres in a degree of latitude (M) and of longitude
// (N cos phi). The metre-to-span tables carry a scale of 1 + 4.6e-6 over the exact
// inverse; that is what the long-standing values of the table rows hold.
constexpr double kSemiMajor = 6377397.155;
constexpr double kEccentricity2 = 0.006674372;
constexpr double kUnitsPerDegree = 9216000.0;
constexpr double kSpanScale = 50002.0 / 256.0;
constexpr double kInverseFit = 1.0000046;
constexpr double kMetersScale = 4194304.0;  // 256 x 16384

uint16_t toEntry(double v) { return static_cast<uint16_t>(std::clamp(std::round(v), 0.0, 65535.0)); }

GeodesyTables build() {
    GeodesyTables t{};
    for (int d = 0; d <= 90; ++d) {
        const double phi = d * std::numbers::pi / 180.0;
        const double s2 = std::sin(phi) * std::sin(phi);
        const double w = 1.0 - kEccentricity2 * s2;
        const double meridian = kSemiMajor * (1.0 - kEccentricity2) / (w * std::sqrt(w));
        const double primeVertical = kSemiMajor / std::sqrt(w);
        const double latMetersPerUnit = meridian * std::numbers::pi / 180.0 / kUnitsPerDegree;
        // cos(90 deg) is not exactly 0 in doubles; the pole has no longitude span.
        const double lonMetersPerUnit =
            d == 90 ? 0.0 : primeVertical * std::cos(phi) * std::numbers::pi / 180.0 / kUnitsPerDegree;
        t.latSpanToMeters[d] = toEntry(latMetersPerUnit * kMetersScale);
        t.lonSpanToMeters[d] = toEntry(lonMetersPerUnit * kMetersScale);
        t.metersToLatSpan[d] = toEntry(kInverseFit / latMetersPerUnit * kSpanScale);
        t.metersToLonSpan[d] =
            d == 90 ? 65535 : toEntry(kInverseFit / lonMetersPerUnit * kSpanScale);
    }
    return t;
}

}  // namespace

const GeodesyTables& geodesyTables() {
    static const GeodesyTables tables = build();
    return tables;
}

}  // namespace pellox::geo
