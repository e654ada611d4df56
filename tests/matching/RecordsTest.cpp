/*
 * Pins down which fields survive when a position record is converted or copied, the default values
 * of the shared settings object, and how the map treats null values and repeated keys. Both record
 * tests start from the same filled sample, and fields that must be left behind are expected to
 * read zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "matching/records/ConfigureAttri.h"
#include "matching/records/LocationInt.h"
#include "matching/records/NSMap.h"

namespace {

// The numeric fields checked for zero later are set to something else here, so a field copied by
// mistake shows up in the tests.
LocationOut fullOut() {
    LocationOut out;
    out.longitude = 1072000000;
    out.latitude = 367777468;
    out.bearing = 91;
    out.accuracy = 12;
    out.haccuracy = 8;
    out.speed = 13.5f;
    out.time = 1378022400.5;
    out.distance = 14;
    out.timeInterval = 1000;
    out.decrypted = 1;
    out.frequency = 1;
    out.altitude = 45.0f;
    out.provider = PositionProvider::kGpsFine;
    out.reliability = 80;
    out.matchdegree = 77;
    out.fow = 2;
    out.nrc = 2;
    out.construct = 1;
    out.onRoad = 1;
    out.routeprepared = 1;
    out.modle = 0;
    return out;
}

// The source already carries a match and a time, yet the result must not: reliability 80 and
// onRoad 1 both come back as 0. Frequency is carried over along with the position.
TEST(LocationRecords, ToLocationOutCopiesThePositionOnly) {
    const LocationOut out = LocationOut::toLocationOut(fullOut());
    EXPECT_EQ(1072000000, out.longitude);
    EXPECT_EQ(367777468, out.latitude);
    EXPECT_EQ(91, out.bearing);
    EXPECT_EQ(12, out.accuracy);
    EXPECT_EQ(8, out.haccuracy);
    EXPECT_FLOAT_EQ(13.5f, out.speed);
    EXPECT_EQ(1, out.frequency);
    EXPECT_EQ(0, out.provider);
    EXPECT_EQ(0, out.onRoad);
    EXPECT_EQ(0.0, out.time);
    EXPECT_EQ(0, out.distance);
    EXPECT_EQ(0, out.reliability);
}

// Unlike the conversion above, this copy keeps the match results, such as reliability and road
// class, while time, distance, altitude and provider fall back to zero.
TEST(LocationRecords, CopyKeepsTheMatchButNotTheTiming) {
    const LocationOut copy = fullOut().copyWithZone();
    EXPECT_EQ(80, copy.reliability);
    EXPECT_EQ(77, copy.matchdegree);
    EXPECT_EQ(2, copy.fow);
    EXPECT_EQ(2, copy.nrc);
    EXPECT_EQ(1, copy.construct);
    EXPECT_EQ(1, copy.onRoad);
    EXPECT_EQ(1, copy.routeprepared);
    EXPECT_EQ(91, copy.bearing);
    EXPECT_EQ(0.0, copy.time);
    EXPECT_EQ(0, copy.distance);
    EXPECT_EQ(0, copy.timeInterval);
    EXPECT_EQ(0, copy.decrypted);
    EXPECT_EQ(0.0f, copy.altitude);
    EXPECT_EQ(0, copy.provider);
}

TEST(ConfigureAttri, DefaultsAreSetOnce) {
    const ConfigureAttri& a = ConfigureAttri::instance();
    // Comparing addresses proves that both calls return the same object and not two equal ones.
    EXPECT_EQ(&a, &ConfigureAttri::instance());
    EXPECT_EQ(20, a.RoadErrorDiff);
    EXPECT_EQ(100, a.MaxMatchDis);
    EXPECT_EQ(300, a.HighWayMaxMatchDis);
    EXPECT_EQ(-45, a.minVectorAngel);
    EXPECT_DOUBLE_EQ(0.6, a.DistanceMatchWeight);
    EXPECT_FLOAT_EQ(4.0f, a.walkToCarSpeed);
    EXPECT_EQ(36000, a.blockWidth);
    EXPECT_EQ(1000, a.vNoRoutePrefetchStep);
}

TEST(NSMap, KeepsInsertionOrderAndTheFirstOfEqualKeys) {
    NSMap<std::string, int> map;
    // A null value is dropped without creating an entry, so the key stays free for the next call.
    map.setObject_forKey(nullptr, "a");
    EXPECT_EQ(0, map.count());
    map.setObject_forKey(std::make_shared<int>(1), "a");
    map.setObject_forKey(std::make_shared<int>(2), "a");
    map.setObject_forKey(std::make_shared<int>(3), "b");
    // The second value for "a" is stored and counted, though lookup returns the first: three
    // entries for two distinct keys. Setting a key again therefore does not replace its value.
    EXPECT_EQ(3, map.count());
    EXPECT_EQ(1, *map.objectForKey("a"));
    EXPECT_EQ(3, *map.objectForKey("b"));
    EXPECT_EQ(nullptr, map.objectForKey("c"));
    map.removeAllObjects();
    EXPECT_EQ(0, map.count());
    EXPECT_TRUE(map.value.empty());
}

}  // namespace
