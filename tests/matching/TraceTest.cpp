// The sample city's GPS traces: WGS-84 fixes that the engine's offset brings back to the
// truth within the noise the trace was made with, no fix in the tunnel, and a truth
// whose roads are roads of the network at the true position.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/geo/LocationEncode.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/GEOHelper.h"
#include "roadnet/CityNetwork.h"

namespace {

// One RMC sentence. Without a valid fix the numbers stay zero and mean nothing, so check valid
// first.
struct Rmc {
    bool valid = false;
    double lon = 0, lat = 0, knots = 0, course = 0;
};

// Degrees from NMEA's ddmm.mmmm form.
double degrees(const std::string& value, const std::string& hemisphere) {
    const double v = std::stod(value);
    // The digits above the hundreds are whole degrees, the rest minutes: 12130.5 splits into 121
    // and 30.5, giving 121.5083. South and west turn negative.
    const double d = std::floor(v / 100.0);
    const double out = d + (v - d * 100.0) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -out : out;
}

bool checksumOk(const std::string& line) {
    const size_t star = line.find('*');
    if (line.empty() || line[0] != '$' || star == std::string::npos) return false;
    unsigned sum = 0;
    // The checksum is the XOR of the characters strictly between '$' and '*'. For "$AB*03", 0x41 ^
    // 0x42 is 0x03, which matches the two hex digits after the star.
    for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    return std::stoul(line.substr(star + 1, 2), nullptr, 16) == sum;
}

// Checks the checksum of every line but returns only the RMC sentences, in file order.
std::vector<Rmc> readRmc(const std::string& name) {
    std::ifstream in(roadnettest::sampleCityDir() / "traces" / (name + ".nmea"));
    std::vector<Rmc> fixes;
    for (std::string line; std::getline(in, line);) {
        // getline removes only the line feed, while NMEA lines end in carriage return and line
        // feed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_TRUE(checksumOk(line)) << line;
        if (line.rfind("$GPRMC,", 0) != 0) continue;
        std::vector<std::string> f;
        // Cut at the star so the checksum does not stick to the last field. Empty fields between
        // commas are kept, so the positions used below hold.
        std::stringstream fields(line.substr(0, line.find('*')));
        for (std::string part; std::getline(fields, part, ',');) f.push_back(part);
        Rmc fix;
        // Field 2 is the status, where "A" means a valid fix; the size check covers every index up
        // to the course in field 8.
        fix.valid = f.size() > 8 && f[2] == "A";
        if (fix.valid) {
            fix.lat = degrees(f[3], f[4]);
            fix.lon = degrees(f[5], f[6]);
            fix.knots = std::stod(f[7]);
            fix.course = std::stod(f[8]);
        }
        // Invalid fixes are stored too: the tests pair fix i with truth line i, and dropping one
        // would shift all that follow.
        fixes.push_back(fix);
    }
    return fixes;
}

std::vector<nlohmann::json> readTruth(const std::string& name) {
    std::ifstream in(roadnettest::sampleCityDir() / "traces" / (name + ".truth.jsonl"));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Gives a null JSON value for a name not in the index, which the caller asserts against.
nlohmann::json traceInfo(const std::string& name) {
    std::ifstream in(roadnettest::sampleCityDir() / "traces" / "index.json");
    const nlohmann::json index = nlohmann::json::parse(in);
    for (const auto& t : index["traces"])
        if (t["name"] == name) return t;
    return {};
}

TEST(SampleCityTraces, FixesComeBackToTheTruthWithinTheirNoise) {
    for (const std::string name : {"city", "tunnel", "highway", "service_road", "noisy"}) {
        const nlohmann::json info = traceInfo(name);
        ASSERT_FALSE(info.is_null()) << name;
        const double sigma = info["sigma"];
        const std::vector<Rmc> fixes = readRmc(name);
        const std::vector<nlohmann::json> truth = readTruth(name);
        ASSERT_EQ(info["fixes"].get<size_t>(), fixes.size()) << name;
        ASSERT_EQ(fixes.size(), truth.size()) << name;
        double squares = 0.0;
        int valid = 0;
        for (size_t i = 0; i < fixes.size(); ++i) {
            // Validity must be the exact opposite of the tunnel flag, so both a fix inside the
            // tunnel and a gap outside it fail.
            EXPECT_EQ(fixes[i].valid, !truth[i]["tunnel"].get<bool>()) << name << " " << i;
            if (!fixes[i].valid) continue;
            // Positions are integers in 1/2560 of an arc second: one degree is 9,216,000, so even
            // 180 degrees fits in 32 bits.
            const GeoLocation wgs(static_cast<int32_t>(std::lround(fixes[i].lon * 3600 * 2560)),
                                  static_cast<int32_t>(std::lround(fixes[i].lat * 3600 * 2560)));
            GeoLocation mapped;
            // The truth is in the engine's shifted coordinates, so the WGS-84 fix has to pass
            // through the offset before the two are compared.
            LocationEncode(&wgs, &mapped);
            const double error = GEOHelper::calcDistanceOnEarth(mapped.longitude, mapped.latitude,
                                                                truth[i]["lon"], truth[i]["lat"]);
            // Bounds each single fix: a sigma of 5 allows an error below 32. The added 2 keeps the
            // limit from vanishing with a small sigma.
            EXPECT_LT(error, 6 * sigma + 2) << name << " fix " << i;
            squares += error * error;
            ++valid;
        }
        // Also keeps the division below from dividing by zero.
        ASSERT_GT(valid, 60) << name;
        // Lateral and along-track noise of sigma each: a radial error of about sigma * sqrt(2).
        const double rms = std::sqrt(squares / valid);
        // For a sigma of 5 about 7.1 is expected and 3 to 11 accepted. The lower bound catches a
        // trace with far less noise than its index entry claims.
        EXPECT_GT(rms, 0.6 * sigma) << name;
        EXPECT_LT(rms, 2.2 * sigma) << name;
    }
}

TEST(SampleCityTraces, TheTunnelTraceLosesItsFixesUnderTheLake) {
    const std::vector<Rmc> fixes = readRmc("tunnel");
    // The tunnel must cost more than 20 fixes, yet leave over half of the trace valid.
    const size_t lost = std::count_if(fixes.begin(), fixes.end(), [](const Rmc& f) { return !f.valid; });
    EXPECT_GT(lost, 20u);
    EXPECT_LT(lost, fixes.size() / 2);
}

TEST(SampleCityTraces, TruthNamesTheBlockOfItsPosition) {
    for (const auto& line : readTruth("city")) {
        ASSERT_TRUE(line["block"].is_array());
        // The block is worked out again from the true position and compared with the [x, y] pair
        // stored in the truth.
        const BlockDataID at = makeBlockData::getBlockIDbyGeoPoint_lat(line["lon"], line["lat"]);
        // A position on a border may be named by the block on either side.
        EXPECT_LE(std::abs(at.m_iIndexX - line["block"][0].get<int>()), 1);
        EXPECT_LE(std::abs(at.m_iIndexY - line["block"][1].get<int>()), 1);
        EXPECT_GT(line["road"].get<int>(), 0);
    }
}

}  // namespace
