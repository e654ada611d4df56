// The vehicle cursor without a map: the start position from the saved text, the bubble
// titles, the accuracy and location state with the own-position overlay, and positions
// and headings handed over whole from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OverlayTestEnv.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/location/NmeaReader.h"

namespace {

using namespace overlaytest;

// Where the cursor starts when the saved text cannot be used.
const GeoLocation kDefault(kUserLocationDefaultLongitude, kUserLocationDefaultLatitude);

TEST(UserLocationStart, SavedTextsGiveTheirPositionAndAnythingElseTheDefault) {
    struct Case {
        std::optional<std::string> saved;
        GeoLocation expected;
    };
    // A usable text is two right-aligned fields of ten characters, padded with spaces: "1072000000
    // 367777468" splits into "1072000000" and " 367777468". Each field must be one whole signed
    // 32-bit number, so an empty field, a space or letter between digits, or 9999999999 rejects
    // both fields, and the default is used for longitude and latitude together.
    const Case cases[] = {
        {"1072000000 367777468", GeoLocation(1072000000, 367777468)},
        {"   1072000   3677774", GeoLocation(1072000, 3677774)},
        {"  -1234567     -4567", GeoLocation(-1234567, -4567)},
        // Longer texts: the first twenty characters count.
        {"1072000000 367777468 and more", GeoLocation(1072000000, 367777468)},
        {std::nullopt, kDefault},
        {"1", kDefault},  // the store's default text
        {"", kDefault},
        {"10720000003677", kDefault},  // 14 characters
        // 15 to 19 characters: the second field would be read past the text's end.
        {"107200000036777", kDefault},
        {"1072000000 36777746", kDefault},
        // Fields that are no whole 32-bit number.
        {"          367777468 ", kDefault},
        {"1072000000 3677x7468", kDefault},
        {"1072.00000 367777468", kDefault},
        {"9999999999 367777468", kDefault},
        {"1072000000-         ", kDefault},
        {"1072 00000 367777468", kDefault},
    };
    for (const Case& c : cases) {
        const GeoLocation at = UserLocation::startPosition(c.saved);
        EXPECT_EQ(at, c.expected) << (c.saved ? "\"" + *c.saved + "\"" : std::string("none")) << " gave "
                                  << at.longitude << ", " << at.latitude;
    }
}

TEST(UserLocationStart, TheCursorStartsWhereTheStoreSaysAndHasNoAccuracyYet) {
    EDBManger& store = EDBManger::Instance();
    // The store is shared by the whole process, so the text found here is kept and written back at
    // the end of the test.
    const std::optional<std::string> before = store.edb_db_get_single_val_str(EDBSettingSlot::Str::LastMatchedPosition);
    ASSERT_EQ(store.edb_db_set_single_str_val_type("1072000000 367777468", EDBSettingSlot::Str::LastMatchedPosition), 0);
    {
        // The cursor reads the store in its constructor, so the text has to be saved before this
        // line. The drawing position stays at its empty value because no frame has run yet, and
        // the title stays empty until an accuracy is set.
        UserLocation cursor;
        EXPECT_EQ(cursor.stUserGeoLocation(), GeoLocation(1072000000, 367777468));
        EXPECT_EQ(cursor.drawGeoLocation(), GeoLocation());
        EXPECT_EQ(cursor.GetAccuiacy(), -1.0);
        EXPECT_EQ(cursor.title(), "");
        EXPECT_FALSE(cursor.locationState());
        EXPECT_TRUE(cursor.isDrawUFOAccuracyCircle());
    }
    // With 15 characters the text is five short of two full fields, so a newly built cursor falls
    // back to the default.
    ASSERT_EQ(store.edb_db_set_single_str_val_type("107200000036777", EDBSettingSlot::Str::LastMatchedPosition), 0);
    EXPECT_EQ(UserLocation().stUserGeoLocation(), kDefault);
    // If nothing was stored before, "1" is written back, which startPosition also turns into the
    // default position.
    store.edb_db_set_single_str_val_type(before.value_or("1"), EDBSettingSlot::Str::LastMatchedPosition);
}

TEST(UserLocationTitle, EachAccuracyHasItsText) {
    // The limits are 0, 50 and 1000 metres. Metres are cut and not rounded, so 49.9 shows as 49m
    // and still counts as precise, while exactly 50 is already coarse. From 1000 on the text has
    // kilometres with one decimal, padded to four characters, hence the space in " 1.0km" and none
    // in "25.0km".
    const std::pair<double, std::string> cases[] = {
        {-1, "我的位置( 未定位 )"},
        {0, "我的位置( 正在定位中⋯ )"},
        {49.9, "我的位置( 精确定位 精度:49m)"},
        {5, "我的位置( 精确定位 精度:5m)"},
        {50, "我的位置( 粗略定位 精度:50m)"},
        {999.9, "我的位置( 粗略定位 精度:999m)"},
        {1000, "我的位置( 粗略定位 精度: 1.0km)"},
        {1500, "我的位置( 粗略定位 精度: 1.5km)"},
        {25000, "我的位置( 粗略定位 精度:25.0km)"},
        // Not a distance: as unknown.
        {-7, "我的位置( 未定位 )"},
        {std::nan(""), "我的位置( 未定位 )"},
    };
    for (const auto& [accuracy, title] : cases) EXPECT_EQ(UserLocation::getUFOTitle(accuracy), title) << accuracy;
}

// A map link that counts the wakes, at a scale the test sets.
struct CountingLink {
    int32_t scale = 200;
    int wakes = 0;
    void attach(UserLocation& cursor) {
        // Both functions work on this link through its address, so it must stay in place while the
        // cursor can call them. The scale is read at the time of the call, which lets a test
        // change it without attaching again.
        cursor.setMapLink(UserLocationMapLink{[this] { return scale; }, [this] { ++wakes; }});
    }
};

// Latitude units of about 5, 9.99 and 10.12 metres (0.01208 m a unit on the sphere of
// radius 6378137 m).
constexpr int32_t kFiveMetres = 420;
constexpr int32_t kTenMetres = 827;
constexpr int32_t kTenPointOneMetres = 838;

TEST(UserLocationWake, AMatchedPositionWakesTheRenderLoopOnlyPastTheThresholds) {
    struct Row {
        const char* what;
        int32_t scale;
        int16_t fromBearing;
        int32_t north;  // units moved north
        int16_t toBearing;
        bool wakes;
    };
    // A row wakes when either the distance or the turn passes its limit. The distance limit grows
    // with the scale: 838 units, about 10.1 m, are enough at 200 but not at 1000, where 4190 units
    // are. A turn has to exceed 5 degrees and is the plain difference of the two bearings, so 359
    // to 1 counts as 358 and not as 2.
    const Row rows[] = {
        {"10 m at scale 200", 200, 90, kTenMetres, 90, false},
        {"10.1 m at scale 200", 200, 90, kTenPointOneMetres, 90, true},
        {"10.1 m at scale 1000", 1000, 90, kTenPointOneMetres, 90, false},
        {"50.5 m at scale 1000", 1000, 90, 4190, 90, true},
        {"a turn from 90 to 95", 200, 90, 0, 95, false},
        {"a turn from 90 to 96", 200, 90, 0, 96, true},
        {"a turn from 96 to 90", 200, 96, 0, 90, true},
        {"a turn from 359 to 1 (358 apart, unwrapped)", 200, 359, 0, 1, true},
        {"a turn from 1 to 359", 200, 1, 0, 359, true},
        {"neither", 200, 0, 0, 0, false},
    };
    UserLocation cursor;
    CountingLink link;
    link.attach(cursor);
    for (const Row& row : rows) {
        link.scale = row.scale;
        // Far away and back: the last wake was at the starting point.
        cursor.onLocationChanged(matchedAt(kLon, kLat + 1000000, row.fromBearing, true));
        // The jump of 1000000 units is about 12 km, beyond the distance limit at both scales, so
        // the way out and the way back each wake. That makes this position and bearing the
        // reference for the row, whatever the row before left behind.
        cursor.onLocationChanged(matchedAt(kLon, kLat, row.fromBearing, true));
        // The two preparing moves have woken the loop as well; only the next call is to be
        // counted.
        link.wakes = 0;
        cursor.onLocationChanged(matchedAt(kLon, kLat + row.north, row.toBearing, true));
        EXPECT_EQ(link.wakes, row.wakes ? 1 : 0) << row.what;
        // Woken or not, the cursor has the newest position and heading.
        EXPECT_EQ(cursor.stUserGeoLocation(), GeoLocation(kLon, kLat + row.north)) << row.what;
        // The angle is the bearing negated and in radians: 90 degrees give -pi/2. It follows the
        // newest bearing even in rows that do not wake.
        EXPECT_DOUBLE_EQ(cursor.dAngle(), -row.toBearing * std::numbers::pi / 180.0) << row.what;
    }
}

TEST(UserLocationWake, SlowMovementAddsUpUntilItPassesTheThreshold) {
    UserLocation cursor;
    CountingLink link;
    link.attach(cursor);
    cursor.onLocationChanged(matchedAt(kLon, kLat, 0, true));
    EXPECT_EQ(link.wakes, 1) << "the first position always wakes";
    cursor.onLocationChanged(matchedAt(kLon, kLat + kFiveMetres, 0, true));
    EXPECT_EQ(link.wakes, 1);
    // The distance runs from the position of the last wake and not from the previous fix. The two
    // steps of 420 units are about 5 m each and would not wake alone, but together they make 840
    // units, about 10.1 m.
    cursor.onLocationChanged(matchedAt(kLon, kLat + 2 * kFiveMetres, 0, true));
    EXPECT_EQ(link.wakes, 2) << "10.1 m from the last wake";
    // The wake at 840 units became the new reference, so 1260 units are only 420 away from it.
    cursor.onLocationChanged(matchedAt(kLon, kLat + 3 * kFiveMetres, 0, true));
    EXPECT_EQ(link.wakes, 2) << "5 m from the last wake";
}

TEST(UserLocationWake, TheCompassAndANewAccuracyWakeTheRenderLoop) {
    UserLocation cursor;
    CountingLink link;
    link.attach(cursor);
    cursor.setUFOAngle(45.0f);
    EXPECT_EQ(link.wakes, 1);
    EXPECT_DOUBLE_EQ(cursor.dAngle(), -std::numbers::pi / 4);
    cursor.SetDAccuracy(20);
    EXPECT_EQ(link.wakes, 2);
    // An accuracy equal to the current one is no change and must not wake the loop.
    cursor.SetDAccuracy(20);
    EXPECT_EQ(link.wakes, 2);
    // Detached: nothing to wake.
    cursor.setMapLink(UserLocationMapLink{});
    // With an empty link the angle must still be settable, without a call to the functions that
    // are no longer there.
    cursor.setUFOAngle(90.0f);
    EXPECT_EQ(link.wakes, 2);
}

class UserLocationOverlayTest : public OverlaySuite {
  protected:
    // Each test gets its own cursor, but the manager is one instance for the whole process, so
    // overlays filed by a cursor are looked up there by key.
    UserLocation cursor;
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
};

TEST_F(UserLocationOverlayTest, AFrameAfterAMoveOrAnAccuracyFilesTheOwnPositionOverlay) {
    cursor.locationState(true);
    cursor.SetDAccuracy(30);
    EXPECT_EQ(cursor.title(), "我的位置( 精确定位 精度:30m)");
    // This is the step a frame takes: it picks up the pending change, copies the user position to
    // the drawing position and files the overlay with the current title. The location state is set
    // first because without a location there is nothing to draw.
    cursor.updateUFO();
    EXPECT_TRUE(cursor.positionChanged());
    EXPECT_EQ(cursor.drawGeoLocation(), cursor.stUserGeoLocation());
    const OverlayList* group = manager.getBubbleOverlayData(kOverlayOwnPosition);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 1u);
    const BMKOverlayBase& own = *group->front();
    EXPECT_EQ(own.coor(), cursor.drawGeoLocation());
    EXPECT_EQ(own.strTitle(), "我的位置( 精确定位 精度:30m)");
    EXPECT_EQ(own.ulIconKind(), 0x0C120007u);
    EXPECT_EQ(own.bCanSelect(), 1);
    EXPECT_EQ(own.bDispLeftIcon(), 1);
    EXPECT_EQ(own.bDispRightIcon(), 1);
    EXPECT_EQ(own.strLeftIcon(), "button_bleb_left.png");
    EXPECT_EQ(own.strRightIcon(), "button_bleb_right.png");
    EXPECT_NE(own.popupDelegate(), nullptr);
    EXPECT_EQ(own.overlayBubblePosition(), 4);
    EXPECT_EQ(own.overlayBubbleType(), 3);
    ASSERT_NE(manager.getBubbleGraphicData(kOverlayOwnPosition), nullptr);

    // Nothing new: the next frame keeps the overlay as it is.
    cursor.updateUFO();
    // The flag describes the latest updateUFO only, so a frame without a change resets it.
    EXPECT_FALSE(cursor.positionChanged());
    // The same address shows that the overlay was left in place and not replaced by an equal one.
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayOwnPosition)->front().get(), &own);

    // A move: one new overlay at the new place, the only one of its key.
    cursor.onLocationChanged(matchedAt(kLon, kLat, 0, true));
    // From here on the reference taken above must not be used, since the overlay it refers to is
    // replaced and may be gone.
    cursor.updateUFO();
    EXPECT_TRUE(cursor.positionChanged());
    ASSERT_EQ(manager.getBubbleOverlayData(kOverlayOwnPosition)->size(), 1u);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayOwnPosition)->front()->coor(), GeoLocation(kLon, kLat));

    // A new accuracy rebuilds it with the new title; the same accuracy again clears the
    // change before a frame takes it, and the title stays.
    cursor.SetDAccuracy(1500);
    cursor.updateUFO();
    EXPECT_TRUE(cursor.positionChanged());
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayOwnPosition)->front()->strTitle(), "我的位置( 粗略定位 精度: 1.5km)");
    // The first call changes the accuracy from 1500 to 0 and marks a change; the second finds it
    // equal and takes the mark back. The cursor's own title is already the new one, though the
    // next updateUFO has nothing to file.
    cursor.SetDAccuracy(0);
    cursor.SetDAccuracy(0);
    EXPECT_EQ(cursor.title(), "我的位置( 正在定位中⋯ )");
    const BMKOverlayBase* kept = manager.getBubbleOverlayData(kOverlayOwnPosition)->front().get();
    cursor.updateUFO();
    EXPECT_FALSE(cursor.positionChanged());
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayOwnPosition)->front().get(), kept);
}

TEST_F(UserLocationOverlayTest, WithoutALocationTheOwnPositionCannotBeSelectedAndNothingIsBuilt) {
    EXPECT_FALSE(cursor.updateDrawData());
    cursor.locationState(true);
    EXPECT_TRUE(cursor.updateDrawData());
    cursor.updateUFO();
    // Holding the overlay itself lets the checks below show that the filed object changes, without
    // a new one being built.
    std::shared_ptr<BMKOverlayBase> own = manager.getOnePOIOverlay_index(kOverlayOwnPosition, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->bCanSelect(), 1);

    cursor.locationState(false);
    EXPECT_FALSE(cursor.updateDrawData());
    EXPECT_EQ(own->bCanSelect(), 0);
    // No updateDrawData comes between this call and the check, so setting the state is enough to
    // make the overlay selectable again.
    cursor.locationState(true);
    EXPECT_EQ(own->bCanSelect(), 1);
}

// A heading-up map turns with the cursor's angle, so the cursor holding it holds the map.
TEST(UserLocationHeading, AStandingCarKeepsItsHeadingUntilItMovesAgain) {
    std::vector<pellox::location::Location> fixes;
    pellox::location::NmeaReader reader([&](const pellox::location::Location& f) { fixes.push_back(f); });
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    // The recorded log comes from the sample city's folder, so the test fails, and is not skipped,
    // when the variable is unset.
    ASSERT_NE(city, nullptr);
    std::ifstream in(std::filesystem::path(city) / "traces" / "app_tour_stand.nmea");
    for (std::string line; std::getline(in, line);) reader.feedLine(line);
    reader.finish();
    // The loop below indexes the first 60 fixes, so a shorter log has to stop the test here.
    ASSERT_GE(fixes.size(), 60u) << "a minute of the standing log";

    UserLocation cursor;
    cursor.onLocationChanged(matchedAt(kLon, kLat, 90, true));  // drove in heading east
    const double east = cursor.dAngle();
    // Both start at the opposite end of the range of courses, so the first fix replaces them.
    double lowest = 360, highest = 0;
    for (size_t i = 0; i < 60; ++i) {
        const auto& f = fixes[i];
        lowest = std::min(lowest, f.course);
        highest = std::max(highest, f.course);
        cursor.onLocationChanged(matchedAt(kLon, kLat, int16_t(f.course), true, float(f.speed)));
        EXPECT_DOUBLE_EQ(cursor.dAngle(), east) << "fix " << i << " at " << f.speed << " m/s, course " << f.course;
    }
    // This guards the test itself: had the log's courses hardly varied, an unchanged heading would
    // prove nothing.
    EXPECT_GT(highest - lowest, 90) << "the log's courses are noise all round";

    struct Row {
        const char* what;
        float speed;
        int16_t bearing;
        double expected;  // degrees
    };
    // The rows run in order on one cursor, so a row that is ignored expects the heading left by
    // the row before. A bearing of -1 is ignored even at 10 m/s. Below 1 m/s the bearing is
    // ignored too, while exactly 1 m/s is enough, and a negative speed means unknown and does not
    // hold the heading back.
    const Row rows[] = {
        {"an unknown bearing", 10.0f, -1, 90},
        {"a creeping car", 0.9f, 200, 90},
        {"walking speed", 1.0f, 180, 180},
        {"an unknown speed", -1.0f, 270, 270},
        {"standing again", 0.0f, 10, 270},
    };
    for (const Row& row : rows) {
        cursor.onLocationChanged(matchedAt(kLon, kLat, row.bearing, true, row.speed));
        EXPECT_DOUBLE_EQ(cursor.dAngle(), -row.expected * std::numbers::pi / 180.0) << row.what;
    }
}

TEST(UserLocationThreads, APositionAndItsHeadingArriveTogether) {
    UserLocation cursor;
    std::atomic<bool> done{false};
    // Each fix has equal longitude and latitude and a bearing made from them.
    cursor.onLocationChanged(matchedAt(1000000, 1000000, 0, false));
    // The writer makes all parts of a fix from one number, so a reader can tell whether they
    // belong together. For i = 725 both coordinates are 1000725, the bearing is 5 and the fix is
    // on the road because i is odd. The fix set before the thread starts follows the same rule
    // with i = 0, so early reads pass as well.
    std::thread matching([&] {
        for (int i = 1; i <= 20000; ++i) cursor.onLocationChanged(matchedAt(1000000 + i, 1000000 + i, int16_t(i % 360), i % 2));
        done = true;
    });
    int torn = 0, reads = 0;
    // The second condition forces at least one read even if the writer is done before this loop
    // begins.
    while (!done || reads == 0) {
        // One call returns position, angle and road state as a single copy. Separate getters could
        // each answer from a different fix while the writer runs.
        const UserLocationFix fix = cursor.fix();
        ++reads;
        if (fix.position.longitude != fix.position.latitude) ++torn;
        const int i = fix.position.longitude - 1000000;
        const double expected = -(i % 360) * std::numbers::pi / 180.0;
        // One bad read can be counted here and above, so the total is not a number of fixes; only
        // zero matters.
        if (std::abs(fix.dAngle - expected) > 1e-9 || fix.onRoad != bool(i % 2)) ++torn;
    }
    // The thread works on the cursor and the flag by reference, so it has to end before they do,
    // and the last position is certain only after it.
    matching.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(cursor.stUserGeoLocation(), GeoLocation(1020000, 1020000));
}

}  // namespace
