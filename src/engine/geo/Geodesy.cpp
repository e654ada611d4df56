/*
 * Converts between metres and spans of fixed-point longitude and latitude with per-degree factor
 * tables, and builds distance, movement, bearing and segment tests on positions. The conversions
 * meet in one helper that takes a table factor for the latitude, multiplies in 64 bits and narrows
 * the result. Distance runs those conversions first, then compares the outcome with a great
 * circle, which takes over when the two disagree or the points lie far apart. Bearings and segment
 * tests work on coordinate differences and do not touch the tables.
 */
#include "engine/geo/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "engine/geo/GeodesyTables.h"
#include "engine/geo/SatMath.h"

using pellox::geo::DegreeTable;
using pellox::geo::geodesyTables;
using pellox::geo::narrowToInt32;

namespace {

constexpr int64_t kMaxLatitude = int64_t{90} * GEO_UNITS_PER_DEGREE;
constexpr int32_t kTenthsPerDegree = 36000;
constexpr int32_t kHalfDegree = 18000;

struct DegreeFraction {
    int degree;    // whole degrees of |latitude|
    int fraction;  // tenths of an arc-second past it, 0..35999
};

// False for a latitude beyond the poles, which has no table row.
bool splitLatitude(int32_t latitude, DegreeFraction* out) {
    // Widened first, because the absolute value of INT32_MIN does not fit 32 bits.
    const int64_t a = std::llabs(int64_t{latitude});
    if (a > kMaxLatitude)
        return false;
    out->degree = static_cast<int>(a / GEO_UNITS_PER_DEGREE);
    // Dividing by 256 turns 1/2560 arc-seconds into tenths. For 35.5 degrees a is 327168000, so
    // degree is 35 and fraction is 1278000 - 1260000 = 18000.
    out->fraction = static_cast<int>(a / 256 - int64_t{out->degree} * kTenthsPerDegree);
    return true;
}

// Exactly half a degree stays on the lower row: 35.5 degrees reads row 35, and a tenth of an
// arc-second more reads row 36.
bool nearestEntry(const DegreeTable& table, int32_t latitude, int64_t* value) {
    DegreeFraction df{};
    if (!splitLatitude(latitude, &df))
        return false;
    const int index = df.degree + (df.fraction > kHalfDegree ? 1 : 0);
    *value = table[index > 90 ? 90 : index];
    return true;
}

bool interpolatedEntry(const DegreeTable& table, int32_t latitude, int64_t* value) {
    DegreeFraction df{};
    if (!splitLatitude(latitude, &df))
        return false;
    const int64_t lo = table[df.degree];
    // At the pole the row is its own neighbour, so the read stays inside the 91 entries.
    const int64_t hi = table[df.degree < 90 ? df.degree + 1 : 90];
    // The fraction becomes a 16-bit weight; 35999 gives 65534, so the cast loses nothing. With
    // rows 1000 and 980 and a fraction of 18001 the weight is 32769, the step truncates to -10,
    // and the extra one past the half degree makes 991.
    const int64_t f = static_cast<uint16_t>(int64_t{df.fraction} * 65536 / kTenthsPerDegree);
    *value = lo + (hi - lo) * f / 65536 + (df.fraction > kHalfDegree ? 1 : 0);
    return true;
}

// The latitude conversions use Nearest, as those factors change by about 1% from equator to pole.
// The longitude ones use Interpolated, as theirs follow the cosine of the latitude and differ
// clearly between rows.
enum class Lookup { Nearest, Interpolated };
enum class Direction { MetersToSpan, SpanToMeters };

// value x the latitude's factor, scaled for the direction (64-bit, then narrowed).
int convertByFactor(Lookup lookup, Direction direction, const DegreeTable& table, int32_t* out,
                    int32_t value, int32_t latitude) {
    // A latitude without a table row gives the same error code as a result that does not fit.
    int64_t factor;
    if (!(lookup == Lookup::Interpolated ? interpolatedEntry(table, latitude, &factor)
                                         : nearestEntry(table, latitude, &factor)))
        return GEO_ERR_OVERFLOW;
    // A 32-bit value times a factor of about 16 bits stays far inside 64 bits.
    const int64_t product = int64_t{value} * factor;
    // narrowToInt32 stores a clamped value even when it fails, so it writes to a local and the
    // caller's out stays untouched on error.
    int32_t result;
    // The divisors undo the table scales. Towards a span, 100 m is 25600, and a factor of 20000
    // gives 512000000 / 50002 = 10239 units. Towards metres, the factor carries 2^22, so a shift
    // by 14 leaves metres x 256; it rounds negative values down, while the division truncates
    // towards zero.
    if (!narrowToInt32(direction == Direction::MetersToSpan ? product / 50002 : product >> 14, &result))
        return GEO_ERR_OVERFLOW;
    if (out != nullptr)
        *out = result;
    return 0;
}

// Whole metres through the metres x 256 form of a conversion.
int wholeMetersToSpan(int (*convert)(int32_t*, int32_t, int32_t), int32_t* span, int32_t meters,
                      int32_t latitude) {
    int32_t x256;
    // The scaling limits the input to -8388608..8388607 metres; 8388608 x 256 is already 2^31.
    if (!narrowToInt32(int64_t{meters} * 256, &x256))
        return GEO_ERR_OVERFLOW;
    return convert(span, x256, latitude);
}

}  // namespace

int MetersX256ToLatSpan(int32_t* span, int32_t metersX256, int32_t latitude) {
    return convertByFactor(Lookup::Nearest, Direction::MetersToSpan, geodesyTables().metersToLatSpan, span,
                           metersX256, latitude);
}

int MetersToLatSpan(int32_t* span, int32_t meters, int32_t latitude) {
    return wholeMetersToSpan(MetersX256ToLatSpan, span, meters, latitude);
}

int MetersX256ToLonSpan(int32_t* span, int32_t metersX256, int32_t latitude) {
    return convertByFactor(Lookup::Interpolated, Direction::MetersToSpan, geodesyTables().metersToLonSpan, span,
                           metersX256, latitude);
}

int MetersToLonSpan(int32_t* span, int32_t meters, int32_t latitude) {
    return wholeMetersToSpan(MetersX256ToLonSpan, span, meters, latitude);
}

int LatSpanToMetersX256(int32_t* metersX256, int32_t span, int32_t latitude) {
    return convertByFactor(Lookup::Nearest, Direction::SpanToMeters, geodesyTables().latSpanToMeters, metersX256,
                           span, latitude);
}

int LatSpanToMeters(int32_t* meters, int32_t span, int32_t latitude) {
    int32_t x256;
    // x256 has a value only when rc is 0, so rc is tested before it is read. The division then
    // drops the part of a metre, towards zero.
    const int rc = LatSpanToMetersX256(&x256, span, latitude);
    if (rc == 0 && meters != nullptr)
        *meters = x256 / 256;
    return rc;
}

int LonSpanToMetersX256(int32_t* metersX256, int32_t span, int32_t latitude) {
    return convertByFactor(Lookup::Interpolated, Direction::SpanToMeters, geodesyTables().lonSpanToMeters,
                           metersX256, span, latitude);
}

namespace {

// Past this the flat form drifts from the earth's curve (it holds within 0.5% up to here),
// and from about 8,400 km on its metres x 256 no longer fit 32 bits.
constexpr uint32_t kFlatDistanceLimit = 1000000;
// A gap of this much between the two forms is rounding, not drift.
constexpr double kFlatAlwaysMeters = 2.0;
// Within this share of the great circle the flat form is kept, so that distances between
// places of the country (the planner's bands among them) stay what its tables give. Past
// it the flat form has gone the long way round: across the date line, or along a parallel
// near a pole where the great circle crosses over it.
constexpr double kFlatAgreement = 0.01;
constexpr double kMeanEarthRadius = 6371008.8;

// Haversine form. The squared sine of half the longitude difference repeats every 360 degrees, so
// points on both sides of the date line come out close together without special handling.
uint32_t greatCircleMeters(const GeoLocation& p, const GeoLocation& q) {
    const double k = std::numbers::pi / 180.0 / GEO_UNITS_PER_DEGREE;
    const double la1 = p.latitude * k;
    const double la2 = q.latitude * k;
    const double sinLat = std::sin((la2 - la1) / 2);
    const double sinLon = std::sin((double(q.longitude) - p.longitude) * k / 2);
    // Rounding can lift h just above 1 for opposite points, where asin would return NaN.
    const double h = std::min(1.0, sinLat * sinLat + std::cos(la1) * std::cos(la2) * sinLon * sinLon);
    return static_cast<uint32_t>(2 * kMeanEarthRadius * std::asin(std::sqrt(h)));
}

int flatDistanceMeters(uint32_t* meters, const GeoLocation& p, const GeoLocation& q) {
    // One latitude, the middle of the two, serves both axes; the sum is taken in 64 bits because
    // two int32 values can overflow.
    const auto meanLatitude =
        static_cast<int32_t>((int64_t{p.latitude} + int64_t{q.latitude}) >> 1);
    int32_t dLon;
    int32_t dLat;
    // Differences above about 233 degrees of longitude do not fit 32 bits and fail here;
    // CalcDistanceMeters then falls back to the great circle for points on the earth.
    if (!narrowToInt32(std::llabs(int64_t{p.longitude} - q.longitude), &dLon) ||
        !narrowToInt32(std::llabs(int64_t{p.latitude} - q.latitude), &dLat))
        return GEO_ERR_OVERFLOW;
    int32_t eastX256;
    int rc = LonSpanToMetersX256(&eastX256, dLon, meanLatitude);
    if (rc != 0)
        return rc;
    int32_t north;
    rc = LatSpanToMeters(&north, dLat, meanLatitude);
    if (rc != 0)
        return rc;
    // The integer division is intended to match the north leg: both legs are whole metres before
    // the root is taken, so 3.9 and 4.2 count as 3 and 4 and give 5.
    const double east = eastX256 / 256;
    *meters = static_cast<uint32_t>(std::sqrt(east * east + double(north) * north));
    return 0;
}

// The fixed allowance matters below 200 m, where 1% is less than 2 m. At 500000 m the share allows
// a gap of 5000 m.
bool flatHolds(uint32_t flat, uint32_t sphere) {
    const double gap = std::abs(double(flat) - double(sphere));
    return gap <= kFlatAlwaysMeters || gap <= kFlatAgreement * sphere;
}

}  // namespace

bool IsOnEarth(const GeoLocation& p) {
    return std::llabs(int64_t{p.latitude}) <= GEO_MAX_LATITUDE && std::llabs(int64_t{p.longitude}) <= GEO_MAX_LONGITUDE;
}

// Longitude is clamped, not wrapped: 181 degrees east becomes 180 east, not 179 west.
GeoLocation ClampToEarth(const GeoLocation& p) {
    return GeoLocation(std::clamp(p.longitude, -GEO_MAX_LONGITUDE, GEO_MAX_LONGITUDE),
                       std::clamp(p.latitude, -GEO_MAX_LATITUDE, GEO_MAX_LATITUDE));
}

// A failed flat form is not final: for two points on the earth the great circle still answers, so
// an error needs a point off it.
int CalcDistanceMeters(uint32_t* meters, const GeoLocation& p, const GeoLocation& q) {
    uint32_t flat = 0;
    const int rc = flatDistanceMeters(&flat, p, q);
    const bool onEarth = IsOnEarth(p) && IsOnEarth(q);
    if (rc == 0 && flat < kFlatDistanceLimit) {
        // Off the earth only the flat form can tell.
        if (!onEarth || flatHolds(flat, greatCircleMeters(p, q))) {
            if (meters != nullptr)
                *meters = flat;
            return 0;
        }
    }
    // Off the earth, a flat distance at or above the limit is refused even though its conversion
    // succeeded.
    if (!onEarth)
        return rc != 0 ? rc : GEO_ERR_OVERFLOW;
    if (meters != nullptr)
        *meters = greatCircleMeters(p, q);
    return 0;
}

int MovePointByDistance(GeoLocation* out, const GeoLocation& pos, int32_t direction,
                        int32_t meters) {
    int32_t lonSpan;
    int32_t latSpan;
    // Both axes take the full distance as a span at the starting latitude, and the angle then
    // splits it between them. The latitude is not updated along the way.
    int rc = MetersToLonSpan(&lonSpan, meters, pos.latitude);
    if (rc != 0)
        return rc;
    rc = MetersToLatSpan(&latSpan, meters, pos.latitude);
    if (rc != 0)
        return rc;
    // A direction of 16384 is a quarter turn, so the whole distance goes north.
    const double angle = direction * std::numbers::pi / 32768.0;
    int32_t lon;
    int32_t lat;
    // Only the 32-bit range is tested; the position is not wrapped or clamped to the earth. Since
    // out is written last, it may be the same object as pos.
    if (!narrowToInt32(pos.longitude + static_cast<int64_t>(lonSpan * std::cos(angle)), &lon) ||
        !narrowToInt32(pos.latitude + static_cast<int64_t>(latSpan * std::sin(angle)), &lat))
        return GEO_ERR_OVERFLOW;
    if (out != nullptr)
        *out = GeoLocation(lon, lat);
    return 0;
}

int32_t CalcNorthEastMeters(double* north, double* east, const GeoLocation& from,
                            const GeoLocation& to) {
    // Takes 40000 km for a full circle, so one degree of latitude is about 111111 m.
    constexpr double kMetersPerUnit = 40000000.0 / (2560.0 * 3600.0 * 360.0);
    const double dLat = double(to.latitude) - from.latitude;
    const double dLon = double(to.longitude) - from.longitude;
    const double meanLatitude =
        (double(from.latitude) + to.latitude) / 2.0 / GEO_UNITS_PER_DEGREE * std::numbers::pi / 180.0;
    if (north != nullptr)
        *north = dLat * kMetersPerUnit;
    if (east != nullptr)
        *east = std::cos(meanLatitude) * kMetersPerUnit * dLon;
    // Unsigned subtraction wraps instead of overflowing when the longitudes are more than 32 bits
    // apart.
    return static_cast<int32_t>(static_cast<uint32_t>(to.longitude) -
                                static_cast<uint32_t>(from.longitude));
}

int CalcAngleBetweenPoints(int baseDegrees, const GeoLocation& from, const GeoLocation& to) {
    double north = 0;
    double east = 0;
    CalcNorthEastMeters(&north, &east, from, to);
    // atan2 gives -180..180, truncated towards zero; adding 360 before the remainder turns -90
    // into 270. Equal points count as direction 0.
    const int direction =
        (static_cast<int>(std::atan2(north, east) * 180.0 / std::numbers::pi) + 360) % 360;
    // A base outside 0..359 still gives 0..359.
    const int result = (direction - baseDegrees % 360 + 360) % 360;
    return result;
}

int CalcAngleOfTwoLines(int16_t* angle, const GeoSegment& a, const GeoSegment& b) {
    // In doubles without saturation: the products of long segments pass 32 bits.
    const double dxa = double(a.endX) - a.startX;
    const double dya = double(a.endY) - a.startY;
    const double dxb = double(b.endX) - b.startX;
    const double dyb = double(b.endY) - b.startY;
    const double dot = dxa * dxb + dya * dyb;
    const double cross = dxa * dyb - dya * dxb;
    // Lengths are cut to whole units, so the ratio can pass 1 in size; the branches below catch
    // that before acos, which needs -1..1.
    const double product =
        std::trunc(std::sqrt(dxa * dxa + dya * dya)) * std::trunc(std::sqrt(dxb * dxb + dyb * dyb));
    if (product == 0.0)
        return -1;
    const double ratio = dot / product;
    int16_t result;
    // The truncation sends only ratios of -1 or less to the 180 degree case; -0.5 truncates to
    // zero and goes on to acos.
    if (std::trunc(ratio) >= 1.0) {
        result = 0;
    } else if (std::trunc(ratio) < 0.0) {
        result = std::numeric_limits<int16_t>::min();  // 0x8000, 180 degrees
    } else {
        // A right angle gives 16384, or -16384 when cross is negative. The ratio is above -1 here,
        // so units stays at 32767 or less and fits.
        const auto units = static_cast<int32_t>(std::acos(ratio) * 32768.0 / std::numbers::pi);
        result = static_cast<int16_t>(cross < 0 ? -units : units);
    }
    if (angle != nullptr)
        *angle = result;
    return 0;
}

// Compares each axis separately rather than measuring a distance to the line. With a segment from
// (0,0) to (100,50), the point (40,49) counts as on it and (150,60) as past the end.
int JudgePointSegmentRelation(const GeoLocation& point, const GeoSegment& segment) {
    struct P {
        int64_t x;
        int64_t y;
    };
    const P pt{point.longitude, point.latitude};
    const P s{segment.startX, segment.startY};
    const P e{segment.endX, segment.endY};
    const auto sameSide = [](int64_t u, int64_t v, int64_t w) {
        return (u > v && w > v) || (u < v && w < v);
    };
    // u lies behind v as seen from w: on neither axis strictly on w's side of v.
    const auto behind = [&](const P& u, const P& v, const P& w) {
        return !sameSide(u.x, v.x, w.x) && !sameSide(u.y, v.y, w.y);
    };
    if (behind(e, pt, s))
        return GEO_POINT_ON_SEGMENT;
    if (behind(e, s, pt))
        return GEO_POINT_BEFORE_START;
    if (behind(s, e, pt))
        return GEO_POINT_PAST_END;
    // Points left here have axes that disagree, and closeness to an end on either axis decides.
    // For the segment (0,0) to (100,50), (50,58) is 8 from the end in y and is past it, while
    // (50,60) is 10 away and falls to the default.
    constexpr int64_t kNear = 9;
    // The start is tested first, so a point near both ends counts as before the start.
    if (std::llabs(pt.x - s.x) <= kNear || std::llabs(pt.y - s.y) <= kNear)
        return GEO_POINT_BEFORE_START;
    if (std::llabs(pt.x - e.x) <= kNear || std::llabs(pt.y - e.y) <= kNear)
        return GEO_POINT_PAST_END;
    return GEO_POINT_BEFORE_START;
}
