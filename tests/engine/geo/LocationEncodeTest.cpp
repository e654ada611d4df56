/*
 * Checks the position offset that LocationEncode applies inside a bounded area, and the
 * lower-level GcjTransform. A small random jitter enters each result, so the fixture can replace
 * its source with a fixed value and puts the built-in one back after each test. Most checks encode
 * a position and measure how far it moved with CalcDistanceMeters, since exact outputs depend on
 * the jitter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/geo/Geodesy.h"
#include "engine/geo/LocationEncode.h"

namespace location_encode_test {

constexpr double kDeg = GEO_UNITS_PER_DEGREE;

GeoLocation at(double lonDeg, double latDeg) {
    return GeoLocation(static_cast<int32_t>(std::lround(lonDeg * kDeg)),
                       static_cast<int32_t>(std::lround(latDeg * kDeg)));
}

// Reads through the pointer on each call, so the double behind ctx must stay alive for as long as
// this source is installed.
double fixedJitter(void* ctx) { return *static_cast<double*>(ctx); }

class LocationEncodeTest : public ::testing::Test {
protected:
    void fixJitter(double value) {
        jitter_ = value;
        LocationEncode_SetJitterSource(fixedJitter, &jitter_);
    }
    // The installed context points into this fixture object, which is destroyed after each test,
    // so the source must be reset before then.
    void TearDown() override { LocationEncode_SetJitterSource(nullptr, nullptr); }

    static GeoLocation encode(const GeoLocation& in) {
        // The marker (-1, -1) lies outside the served area, so finding it afterwards means nothing
        // was written.
        GeoLocation out(-1, -1);
        LocationEncode(&in, &out);
        return out;
    }
    static uint32_t metres(const GeoLocation& a, const GeoLocation& b) {
        uint32_t d = 0;
        EXPECT_EQ(CalcDistanceMeters(&d, a, b), 0);
        return d;
    }

    double jitter_ = 0.0;
};

TEST_F(LocationEncodeTest, OutsideTheServedAreaTheOutPositionIsUntouched) {
    // Bounds of the area, inclusive; one unit beyond any of them is outside.
    const int32_t minLat = 116010790, maxLat = 494384384;
    const int32_t minLon = 666368230, maxLon = 1245839878;
    const GeoLocation outside[] = {
        at(116.4, 10.0),                    // south of it
        at(-0.1, 51.5),                     // London
        GeoLocation(minLon - 1, 300000000), GeoLocation(maxLon + 1, 300000000),
        GeoLocation(900000000, minLat - 1), GeoLocation(900000000, maxLat + 1),
    };
    for (const GeoLocation& in : outside) {
        const GeoLocation out = encode(in);
        EXPECT_TRUE(out.compare(GeoLocation(-1, -1))) << in.longitude << "," << in.latitude;
    }
    for (const GeoLocation& in : {GeoLocation(minLon, minLat), GeoLocation(maxLon, maxLat)})
        EXPECT_FALSE(encode(in).compare(GeoLocation(-1, -1)));

    // Null arguments do nothing.
    GeoLocation out(-1, -1);
    LocationEncode(nullptr, &out);
    EXPECT_TRUE(out.compare(GeoLocation(-1, -1)));
    const GeoLocation in = at(116.4, 39.9);
    // There is no output to compare; the call just has to return.
    LocationEncode(&in, nullptr);
}

TEST_F(LocationEncodeTest, KnownOffsetsWithTheJitterFixed) {
    fixJitter(0.0);
    struct Case {
        GeoLocation wgs;
        GeoLocation expected;
    } cases[] = {
        {at(116.3912757, 39.906217), at(116.3975167, 39.9076182)},  // Beijing
        {at(121.4737, 31.2304), at(121.4782231, 31.2284577)},        // Shanghai
        {at(87.6168, 43.8256), at(87.6196499, 43.8268054)},          // Urumqi
    };
    for (const Case& c : cases) {
        // With the jitter fixed, two runs must agree to the unit, while the listed positions are
        // met within a metre.
        const GeoLocation first = encode(c.wgs);
        EXPECT_TRUE(first.compare(encode(c.wgs))) << "deterministic with a fixed jitter";
        // The stamp's sine and the jitter of 0 move a fix by well under a metre.
        EXPECT_LE(metres(first, c.expected), 1u);
    }
}

TEST_F(LocationEncodeTest, OffsetStaysInAPlausibleBandAcrossChina) {
    fixJitter(0.5);
    // An unchanged position would pull the smallest down to 0, and a refused one would leave the
    // marker thousands of kilometres away, so both failures break the band.
    uint32_t smallest = UINT32_MAX;
    uint32_t largest = 0;
    for (double lat = 18.0; lat <= 53.0; lat += 2.5) {
        for (double lon = 74.0; lon <= 134.0; lon += 3.0) {
            const GeoLocation in = at(lon, lat);
            const uint32_t d = metres(in, encode(in));
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
    }
    EXPECT_GT(smallest, 50u);
    EXPECT_LT(largest, 1000u);
}

TEST_F(LocationEncodeTest, JitterMovesAFixByUnderAboutAMetre) {
    const GeoLocation in = at(116.3912757, 39.906217);
    fixJitter(0.0);
    const GeoLocation low = encode(in);
    fixJitter(0.999);
    const GeoLocation high = encode(in);
    // Shows that the jitter source really reaches the result; otherwise the distance bound below
    // would hold trivially.
    EXPECT_FALSE(low.compare(high));
    EXPECT_LE(metres(low, high), 2u);

    // The built-in generator: results vary call to call within the same bound.
    LocationEncode_SetJitterSource(nullptr, nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_LE(metres(low, encode(in)), 2u);
}

TEST_F(LocationEncodeTest, ConcurrentCallersStayConsistent) {
    const GeoLocation in = at(113.2644, 23.1291);
    fixJitter(0.25);
    const GeoLocation expected = encode(in);
    LocationEncode_SetJitterSource(nullptr, nullptr);
    std::vector<std::thread> threads;
    // One slot per thread, sized before any starts, so the workers share no element and need no
    // lock. The slots are read after the joins.
    std::vector<uint32_t> worst(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                GeoLocation out;
                LocationEncode(&in, &out);
                uint32_t d = 0;
                CalcDistanceMeters(&d, expected, out);
                worst[t] = std::max(worst[t], d);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (uint32_t w : worst)
        EXPECT_LE(w, 2u);
}

TEST_F(LocationEncodeTest, TransformRefusesOutsideItsRange) {
    uint32_t lon = 1;
    uint32_t lat = 1;
    // GcjTransform takes degrees times 3686400, not the unit used for GeoLocation.
    const uint32_t beijingLon = 116 * 3686400, beijingLat = 40 * 3686400;
    // The third argument is accepted up to 5000 inclusive. Unlike LocationEncode, a refusal writes
    // zeros to both outputs, which is why they start at 1.
    EXPECT_EQ(GcjTransform(beijingLon, beijingLat, 5001, 518400000, &lon, &lat), GCJ_ERR_RANGE);
    EXPECT_EQ(lon, 0u);
    EXPECT_EQ(lat, 0u);
    EXPECT_EQ(GcjTransform(60 * 3686400, beijingLat, 0, 518400000, &lon, &lat), GCJ_ERR_RANGE);
    EXPECT_EQ(GcjTransform(beijingLon, beijingLat, 5000, 518400000, &lon, &lat), 0);
    EXPECT_GT(lon, beijingLon);
}

}  // namespace location_encode_test
