// The small texts the migration reads from files: the marker, old times, old points.
#include <gtest/gtest.h>

#include <cstdint>

#include "UserStoreCase.h"
#include "userdata/migrate/MigrationText.h"
#include "userdata/track/TrackPoints.h"

namespace userdatatest {
namespace {

// The parse result and the two fields are checked apart, because a readable marker may lack either
// value.
TEST(MigrationTextTest, MarkerReaderIsLenientButChecked) {
    struct Case {
        const char* text;
        std::optional<int64_t> version, state;
        bool parses;
    };
    // The third row puts a comma and a closing brace inside a quoted value, where neither may end
    // the entry. A quoted '98' leaves the version empty but the marker readable, while an unquoted
    // number too long for int64_t rejects the whole text.
    const Case cases[] = {
        {"{'versioncode':98,'procesState':1}", 98, 1, true},
        {"{\"versioncode\": 98, \"procesState\": 0}", 98, 0, true},
        {"\n{ 'other' : 'x,y}' , 'procesState':-3 }", std::nullopt, -3, true},
        {"{}", std::nullopt, std::nullopt, true},
        {"{'versioncode':98,'procesState':1", std::nullopt, std::nullopt, false},
        {"{'versioncode':'98'}", std::nullopt, std::nullopt, true},  // not a number
        {"{versioncode:98}", std::nullopt, std::nullopt, false},
        {"{'versioncode':9999999999999999999999}", std::nullopt, std::nullopt, false},
        {"{'versioncode':}", std::nullopt, std::nullopt, false},
        {"", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto marker = migrate::readMarker(c.text);
        ASSERT_EQ(c.parses, marker.has_value());
        // A rejected marker has no fields to compare, and reading them through an empty optional
        // would be undefined.
        if (!marker) continue;
        EXPECT_EQ(c.version, marker->versioncode);
        EXPECT_EQ(c.state, marker->procesState);
    }
    EXPECT_FALSE(migrate::readMarker(std::string(migrate::kMarkerMaxBytes + 1, ' ')).has_value());
    // This is the text of the first row above, so what is written reads back as version 98 and
    // state 1.
    EXPECT_EQ("{'versioncode':98,'procesState':1}", migrate::markerText(1));
}

class OldTimeTest : public UserStoreCase {};

TEST_F(OldTimeTest, TimesAreReadInTheDevicesZone) {
    useTimeZone("Asia/Shanghai");
    // Half past twelve in Shanghai is 04:30 UTC, so this value is 28800 seconds below the UTC one.
    EXPECT_EQ(1330662600.0, migrate::oldTimeSeconds("20120302123000"));
    useTimeZone("UTC");
    EXPECT_EQ(1330691400.0, migrate::oldTimeSeconds("20120302123000"));
    // The bad texts are empty, one digit short, one digit long, and fourteen characters with
    // hyphens, then month 13, 31 February, hour 24 and the year 1900.
    for (const char* bad : {"", "2012030212300", "201203021230000", "2012-3-2123000", "20121302123000",
                            "20120231123000", "20120302243000", "19000302123000"})
        EXPECT_FALSE(migrate::oldTimeSeconds(bad).has_value()) << bad;
}

TEST(MigrationTextTest, OldPointsAreReadWithinTheirCount) {
    const std::vector<GeoLocation> three = {{1071543168, 367566336}, {-5, 12}, {2147483647, -999999999}};
    const std::string text = trackpoints::format(three);
    // Three points of 20 characters each: the width is fixed, so a point is found by its offset.
    ASSERT_EQ(60u, text.size());
    EXPECT_EQ(three, migrate::parseOldPoints(text, 3));
    EXPECT_EQ(std::vector<GeoLocation>(three.begin(), three.begin() + 2), migrate::parseOldPoints(text, 2));
    EXPECT_EQ(three, migrate::parseOldPoints(text, 99));  // no more than the text holds
    // The largest count must not overflow when it is turned into a length; the text's own size
    // sets the limit.
    EXPECT_EQ(three, migrate::parseOldPoints(text + "12345", INT64_MAX));  // a partial point is none
    EXPECT_TRUE(migrate::parseOldPoints(text, 0).empty());
    EXPECT_TRUE(migrate::parseOldPoints(text, -1).empty());
    std::string broken = text;
    // Offset 25 lies in the second point, characters 20 to 39. Only that point is lost, and the
    // third is still read from its own offset.
    broken[25] = 'x';
    EXPECT_EQ((std::vector<GeoLocation>{three[0], three[2]}), migrate::parseOldPoints(broken, 3));
}

}  // namespace
}  // namespace userdatatest
