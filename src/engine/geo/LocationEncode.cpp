/*
 * Shifts positions inside a fixed area by an offset of some hundred metres that depends on the
 * place, plus a small jitter. A position is rescaled to 1/1024 arc-second, moved by polynomial and
 * sine terms computed in metres, turned back into degrees on an ellipsoid, and rescaled again. The
 * jitter generator is shared by all callers behind one mutex and advances with use, so a result
 * depends on the calls before it. Functions ending in Locked expect that mutex to be held.
 */
#include "engine/geo/LocationEncode.h"

#include <cmath>
#include <mutex>

namespace {

// The served area, in 1/2560 arc-second.
constexpr int32_t kEncodeMinLatitude = 116010790;
constexpr int32_t kEncodeMaxLatitude = 494384384;
constexpr int32_t kEncodeMinLongitude = 666368230;
constexpr int32_t kEncodeMaxLongitude = 1245839878;

constexpr double kUnitsPerDegree1024 = 3686400.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.0174532925199433;
// Used for turning metres into degrees, while the sine terms use kPi; merging the two would change
// results.
constexpr double kEllipsoidPi = 3.1415926;
constexpr double kSemiMajor = 6378245.0;
constexpr double kEccentricity2 = 0.00669342;
constexpr double kSemiMajorTimesOneMinusE2 = 6335552.7273521;

// Every fix is stamped with the same moment, 2008-04-19 00:00:00 GPS time.
constexpr uint32_t kGpsWeek = 1475;
constexpr uint32_t kMsOfWeek = 518400000;

// Pseudo-random jitter: one linear step of a double state, reduced modulo 2 and halved.
constexpr double kRandomMultiplier = 271828183.0;
constexpr double kRandomAddend = 141421357.0;
constexpr double kSeedModulus = 0.7071;
constexpr double kZeroTimeSeed = 0.3;

struct TransformState {
    std::mutex mutex;
    // Cleared to make the next GcjTransform seed the generator from its own time.
    bool initialised = false;
    double random = 0.0;
    LocationJitterFn jitter = nullptr;
    void* jitterCtx = nullptr;
};

TransformState& state() {
    static TransformState s;
    return s;
}

void seedLocked(TransformState& s, uint32_t timeMs) {
    // The remainder divided by its modulus puts the seed in 0..1; a time of 0 would give 0, so it
    // has a fixed seed instead.
    s.random = timeMs == 0 ? kZeroTimeSeed : std::fmod(double(timeMs), kSeedModulus) / kSeedModulus;
    s.initialised = true;
}

double drawLocked(TransformState& s) {
    // An installed source replaces the generator, whose state then stands still. It runs with the
    // mutex held, so it must not call back into GcjTransform, LocationEncode or the setter, which
    // would lock it again.
    if (s.jitter != nullptr)
        return s.jitter(s.jitterCtx);
    // A state of 0 gives 141421357, which is 1 modulo 2, so the draw is 0.5; the next one is 0.25.
    // Draws stay at or above 0 and below 1.
    double r = s.random * kRandomMultiplier + kRandomAddend;
    r -= 2.0 * std::floor(r / 2.0);
    s.random = r / 2.0;
    return s.random;
}

// The transform's own sine: reduced by whole turns, then a Taylor series to the 11th
// power. Results must agree with the series, not with the library sine.
double seriesSin(double angle) {
    bool negative = angle < 0;
    double x = std::fabs(angle);
    x -= std::floor(x / 6.28318530717959) * 6.28318530717959;
    // Folds the upper half turn onto 0..pi by flipping the sign. The range is not folded further,
    // so the series is least exact near pi.
    if (x > kPi) {
        x -= kPi;
        negative = !negative;
    }
    const double x2 = x * x;
    // term holds just the odd power of x; the factorial is applied where it is added, with
    // alternating signs.
    double term = x;
    double sum = x;
    term *= x2;
    sum -= term * 0.166666666666667;
    term *= x2;
    sum += term * 0.00833333333333333;
    term *= x2;
    sum -= term * 0.000198412698412698;
    term *= x2;
    sum += term * 2.75573192239859e-6;
    term *= x2;
    sum -= term * 2.50521083854417e-8;
    return negative ? -sum : sum;
}

// x and y are degrees from 105 east and 35 north, and the result is in metres. At that centre the
// sines vanish and the shift is -100 m; shiftLongitude gives 300 m there. The factor 0.6667 is
// part of the result, and an exact 2/3 would move it.
double shiftLatitude(double x, double y) {
    double t = 2.0 * x - 100.0 + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    t += 0.6667 * (20.0 * seriesSin(6.0 * kPi * x) + 20.0 * seriesSin(2.0 * kPi * x));
    t += 0.6667 * (20.0 * seriesSin(kPi * y) + 40.0 * seriesSin(kPi * y / 3.0));
    t += 0.6667 * (160.0 * seriesSin(kPi * y / 12.0) + 320.0 * seriesSin(kPi * y / 30.0));
    return t;
}

double shiftLongitude(double x, double y) {
    double t = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    t += 0.6667 * (20.0 * seriesSin(6.0 * kPi * x) + 20.0 * seriesSin(2.0 * kPi * x));
    t += 0.6667 * (20.0 * seriesSin(kPi * x) + 40.0 * seriesSin(kPi * x / 3.0));
    t += 0.6667 * (150.0 * seriesSin(kPi * x / 12.0) + 300.0 * seriesSin(kPi * x / 30.0));
    return t;
}

int transformLocked(TransformState& s, uint32_t lon1024, uint32_t lat1024, int heightMeters,
                    uint32_t timeMs, uint32_t* outLon, uint32_t* outLat) {
    const double lon = lon1024 / kUnitsPerDegree1024;
    const double lat = lat1024 / kUnitsPerDegree1024;
    // Rejected before the draws, so a position out of range does not advance the generator.
    if (heightMeters > 5000 || lon < 72.004 || lon > 137.8347 || lat < 0.8293 || lat > 55.8271) {
        *outLon = 0;
        *outLat = 0;
        return GCJ_ERR_RANGE;
    }
    const double x = lon - 105.0;
    const double y = lat - 35.0;
    // Height and time add the same metres to both axes. The time in milliseconds is read as an
    // angle in degrees, so the stamp LocationEncode passes is a whole number of turns and adds
    // almost nothing.
    const double common = heightMeters / 1000.0 + seriesSin(timeMs * kDegToRad);
    // Longitude must draw before latitude; swapping the two statements would exchange their
    // jitter.
    const double dLon = shiftLongitude(x, y) + common + drawLocked(s);
    const double dLat = shiftLatitude(x, y) + common + drawLocked(s);

    const double sinPhi = seriesSin(lat * kDegToRad);
    const double w = 1.0 - kEccentricity2 * sinPhi * sinPhi;
    const double sqrtW = std::sqrt(w);
    // Metres become degrees along the parallel here and along the meridian below. At 35 degrees
    // north, 300 m is about 0.00329 degrees of longitude. The latitude limit above keeps the
    // cosine well away from 0.
    const double deltaLon = dLon * 180.0 / (kSemiMajor / sqrtW * std::cos(lat * kDegToRad) * kEllipsoidPi);
    const double deltaLat = dLat * 180.0 / (kSemiMajorTimesOneMinusE2 / (w * sqrtW) * kEllipsoidPi);
    *outLon = static_cast<uint32_t>((lon + deltaLon) * kUnitsPerDegree1024);
    *outLat = static_cast<uint32_t>((lat + deltaLat) * kUnitsPerDegree1024);
    return 0;
}

}  // namespace

int GcjTransform(uint32_t lon1024, uint32_t lat1024, int heightMeters, uint32_t timeMs,
                 uint32_t* outLon1024, uint32_t* outLat1024) {
    uint32_t lon = 0;
    uint32_t lat = 0;
    TransformState& s = state();
    int rc;
    {
        // Seeding and both draws share one lock, so another thread cannot take a draw in between.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.initialised)
            seedLocked(s, timeMs);
        rc = transformLocked(s, lon1024, lat1024, heightMeters, timeMs, &lon, &lat);
    }
    if (outLon1024 != nullptr)
        *outLon1024 = lon;
    if (outLat1024 != nullptr)
        *outLat1024 = lat;
    return rc;
}

void LocationEncode(const GeoLocation* in, GeoLocation* out) {
    if (in == nullptr || out == nullptr)
        return;
    // Outside the box out is left as it was. The box, about 72.31 to 135.18 east and 12.59 to
    // 53.64 north, lies within the range that transformLocked accepts.
    if (in->latitude < kEncodeMinLatitude || in->latitude > kEncodeMaxLatitude ||
        in->longitude < kEncodeMinLongitude || in->longitude > kEncodeMaxLongitude)
        return;
    static_assert(int64_t{kGpsWeek} * 604800 + kMsOfWeek / 1000 == 892598400,
                  "the stamp is 2008-04-19 00:00:00 GPS time");
    // Dividing first keeps the value within 32 bits, since four times the largest longitude would
    // not fit. It drops the last decimal digit: 666368239 becomes 266547292.
    const auto lon1024 = static_cast<uint32_t>(in->longitude / 10 * 4);
    const auto lat1024 = static_cast<uint32_t>(in->latitude / 10 * 4);
    uint32_t lon = 0;
    uint32_t lat = 0;
    if (GcjTransform(lon1024, lat1024, 0, kMsOfWeek, &lon, &lat) != 0) {
        *out = GeoLocation(0, 0);
        return;
    }
    *out = GeoLocation(static_cast<int32_t>(lon / 4 * 10), static_cast<int32_t>(lat / 4 * 10));
}

// fn and ctx are kept until the next call here, so ctx must stay valid that long. The lock
// prevents a switch between the two draws of one position.
void LocationEncode_SetJitterSource(LocationJitterFn fn, void* ctx) {
    TransformState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.jitter = fn;
    s.jitterCtx = ctx;
    if (fn == nullptr)
        s.initialised = false;  // the built-in generator starts again from its seed
}
