#include <gtest/gtest.h>

#include <memory>

#include "engine/geo/GeoLocation.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UIRoutRGMethod.h"
#include "screens/framework/UISrchMethod.h"
#include "search/hub/SrchServerIF.h"
#include "wait/WaitFor.h"

namespace {

TEST(UILibLibraryIf, DistanceIsWholeMetresAndZeroForOnePoint) {
    UILib_Library_If& lib = UILib_Library_If::Instance();
    const GeoLocation at(1072000000, 367777468);
    EXPECT_EQ(lib.Lib_calcDistancePointToPoint_geoLocationB(at, at), 0u);
    // One minute of latitude is about 1852 m.
    const uint32_t d = lib.Lib_calcDistancePointToPoint_geoLocationB(at, GeoLocation(at.longitude, at.latitude + 153600));
    EXPECT_NEAR(d, 1850, 10);
}

TEST(UILibUIDefKey, TheServiceKeyComesFromTheConfiguration) {
    EXPECT_EQ(UILib_UIDef::getProductKey(), "0123456789abcdef0123456789abcdef");
}

TEST(UISrchMethodPaging, WithoutAnEarlierRequestOfTheKindNothingIsSent) {
    for (int kind : {kSrchAroundMinType, kSrchIntersectionTwoRoads, kSrchRoad}) {
        ASSERT_EQ(SrchServerIF::getLastSearchReq(kind), nullptr) << kind;
        UISrchMethod::Instance().sreachPage_type(2, kind);
        EXPECT_EQ(SrchServerIF::getLastSearchReq(kind), nullptr) << kind;
    }
}

TEST(UIRoutRGMethodStops, NoBusPlanHasNoStops) {
    EXPECT_FALSE(UIRoutRGMethod::Instance().getBusStopDetailInfo_iGuidIndex_iStationIndex(0, 0, 1).has_value());
    EXPECT_EQ(UIRoutRGMethod::Instance().getBusDetailDataStationCnts_iGuidIndex(0), 0);
}

}  // namespace
