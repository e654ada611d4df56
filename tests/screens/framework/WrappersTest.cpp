/*
 * Checks the thin classes through which the screens reach the engine: distances, the configured
 * key, search paging, bus stops and icons. Most calls go to singletons or static functions whose
 * state lasts as long as the process, so several tests rely on starting from nothing: no earlier
 * search, no bus plan, an empty image store. The icon test sets up its own data file and icon
 * manager first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/config/Config.h"
#include "engine/geo/GeoLocation.h"
#include "engine/icon/IconMgr.h"
#include "map/grid/ViewLibrary.h"
#include "screens/framework/UICommonMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UIRoutRGMethod.h"
#include "screens/framework/UISrchMethod.h"
#include "search/hub/SrchServerIF.h"
#include "wait/WaitFor.h"

namespace {

TEST(UILibLibraryIf, DistanceIsWholeMetresAndZeroForOnePoint) {
    UILib_Library_If& lib = UILib_Library_If::Instance();
    // With 153600 units to a minute, a degree is 9216000 units, so this point lies near 116.32
    // east and 39.91 north.
    const GeoLocation at(1072000000, 367777468);
    EXPECT_EQ(lib.Lib_calcDistancePointToPoint_geoLocationB(at, at), 0u);
    // One minute of latitude is about 1852 m.
    const uint32_t d = lib.Lib_calcDistancePointToPoint_geoLocationB(at, GeoLocation(at.longitude, at.latitude + 153600));
    // Passes from 1840 to 1860 m, which leaves room for the earth model and for rounding to whole
    // metres.
    EXPECT_NEAR(d, 1850, 10);
}

TEST(UILibUIDefKey, TheServiceKeyComesFromTheConfiguration) {
    EXPECT_EQ(UILib_UIDef::getProductKey(), "0123456789abcdef0123456789abcdef");
}

TEST(UISrchMethodPaging, WithoutAnEarlierRequestOfTheKindNothingIsSent) {
    for (int kind : {kSrchAroundMinType, kSrchIntersectionTwoRoads, kSrchRoad}) {
        // Must hold beforehand: an earlier search of this kind in the same process would give the
        // paging call a request to repeat.
        ASSERT_EQ(SrchServerIF::getLastSearchReq(kind), nullptr) << kind;
        UISrchMethod::Instance().sreachPage_type(2, kind);
        EXPECT_EQ(SrchServerIF::getLastSearchReq(kind), nullptr) << kind;
    }
}

TEST(UIRoutRGMethodStops, NoBusPlanHasNoStops) {
    // An index without a plan gives an empty optional, and the count below gives 0; neither needs
    // a plan to be loaded first.
    EXPECT_FALSE(UIRoutRGMethod::Instance().getBusStopDetailInfo_iGuidIndex_iStationIndex(0, 0, 1).has_value());
    EXPECT_EQ(UIRoutRGMethod::Instance().getBusDetailDataStationCnts_iGuidIndex(0), 0);
}

TEST(UICommonMethodImages, TheStoreKeepsTheLaterImageOfAnIdAndForgetsAllOnClear) {
    // One pixel each, so a row is 4 bytes and a single colour tells the images apart.
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    const pellox::ui::Image first = pellox::ui::Image::fromRGBA(1, 1, red, 4, false);
    const pellox::ui::Image later = pellox::ui::Image::fromRGBA(1, 1, blue, 4, false);
    EXPECT_TRUE(UICommonMethod::getData(7).isNull());
    UICommonMethod::putData_Bitmap(7, first);
    // A negative id is a key of its own: the later image put under 7 must not reach -7.
    UICommonMethod::putData_Bitmap(-7, first);
    UICommonMethod::putData_Bitmap(7, later);
    EXPECT_EQ(pellox::ui::colorAt(UICommonMethod::getData(7), 0, 0), pellox::ui::colorAt(later, 0, 0));
    EXPECT_EQ(pellox::ui::colorAt(UICommonMethod::getData(-7), 0, 0), pellox::ui::colorAt(first, 0, 0));
    UICommonMethod::clear();
    EXPECT_TRUE(UICommonMethod::getData(7).isNull());
    EXPECT_TRUE(UICommonMethod::getData(-7).isNull());
}

TEST(UICommonMethodImages, CategoryIconsComeFromTheMapIconFile) {
    const char* bundle = std::getenv("PELLOX_BUNDLE");
    ASSERT_NE(bundle, nullptr);
    namespace fs = std::filesystem;
    // The icon file has to be in the resource folder before IconMgr_Create runs. Overwriting lets
    // the test run again over a copy already there.
    fs::copy_file(fs::path(bundle) / "EMG_1082424.DAT", fs::path(UPF_Config_GetResPath()) / "EMG_1082424.DAT",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(IconMgr_Create(), 0);
    // A pin of the icon file, and a code the file lacks, which shows the fallback icon.
    const pellox::ui::Image pin = UICommonMethod::View_RGBGetBitmap(0xC0100001);
    ASSERT_FALSE(pin.isNull());
    EXPECT_GT(pin.pixelWidth(), 0);
    const pellox::ui::Image unknown = UICommonMethod::View_RGBGetBitmap(0x7FFFFFF1);
    const pellox::ui::Image fallback = UICommonMethod::View_RGBGetBitmap(ViewLibrary::kFallbackIconCode);
    ASSERT_FALSE(fallback.isNull());
    // Only the sizes are compared, as a sign that the unknown code got the fallback icon.
    EXPECT_EQ(unknown.pixelWidth(), fallback.pixelWidth());
    EXPECT_EQ(unknown.pixelHeight(), fallback.pixelHeight());
    // A class icon as the result lists show it, in 10 points: its colour fills the square
    // to a thin edge, so that it reads at that size.
    const pellox::ui::Image museum = UICommonMethod::View_RGBGetBitmap(0x0C177000);
    ASSERT_FALSE(museum.isNull());
    const int w = museum.pixelWidth(), h = museum.pixelHeight();
    // Start values for an empty range: if no pixel counts as coloured, the width below comes to -w
    // and the check fails.
    int left = w, right = -1;
    for (int x = 0; x < w; ++x) {
        // Only the middle row is scanned, where the square is as wide as it gets even with rounded
        // corners.
        const pellox::ui::Color c = pellox::ui::colorAt(museum, x, h / 2);
        if (c.a < 0.9f || (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f)) continue;  // clear, or the white edge
        left = std::min(left, x);
        right = std::max(right, x);
    }
    // From the first to the last coloured pixel, so a white sign inside the square does no harm.
    // An icon 40 pixels wide needs at least 34.
    EXPECT_GE(right - left + 1, w * 85 / 100) << "coloured from " << left << " to " << right << " of " << w;
    IconMgr_Destroy();
}

}  // namespace
