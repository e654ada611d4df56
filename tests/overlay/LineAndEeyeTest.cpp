// The single line's points and the camera overlays that guidance files in group 20.
#include <gtest/gtest.h>

#include "OverlayTestEnv.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/eeye/BMKEeyeOverlay.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

using namespace overlaytest;

// A single line is built point by point or from a whole list and read back through pointAt, while
// cameras are filed through the shared manager and read back from their group. The line keeps
// three floats per point in an array with room to spare, so iPositionCnt, not the array's size,
// tells how many points are valid. Camera groups live in the manager until removed by type. The
// last test copies a camera without involving the manager.
class LineAndEeyeTest : public OverlaySuite {};

std::vector<GeoLocation> points(const BMKSingleLineOverlay& line) {
    std::vector<GeoLocation> out;
    for (int32_t i = 0; i < line.iPositionCnt(); ++i) out.push_back(line.pointAt(static_cast<size_t>(i)));
    return out;
}

TEST_F(LineAndEeyeTest, APointGivenTwiceInARowIsStoredOnce) {
    const GeoLocation a(kLon, kLat), b(kLon + 300, kLat - 40);
    BMKSingleLineOverlay line;
    line.deleteLastSingleLinePoint();  // no point: nothing
    EXPECT_EQ(line.iPositionCnt(), 0);
    // A point is compared only with the last one stored, so the final a, coming after b, is kept.
    for (const GeoLocation& p : {a, a, b, b, a}) line.addSingleLinePoint(p);
    EXPECT_EQ(points(line), (std::vector<GeoLocation>{a, b, a}));
    line.deleteLastSingleLinePoint();
    EXPECT_EQ(points(line), (std::vector<GeoLocation>{a, b}));
    // At three floats per point the third point begins at index 6, which stays readable because
    // deleting does not shorten the array.
    EXPECT_EQ(line.pfPositionDatas()[6], 0.0f) << "the dropped point is zeroed";
}

TEST_F(LineAndEeyeTest, The31stPointGrowsTheArrayAndKeepsTheFirst30) {
    BMKSingleLineOverlay line;
    std::vector<GeoLocation> expected;
    for (int32_t i = 0; i < 31; ++i) {
        // Neighbouring points always differ, so none is dropped as a repeat and 31 calls store 31
        // points.
        expected.emplace_back(kLon + i * 97, kLat + (i % 2) * 53);
        line.addSingleLinePoint(expected.back());
        // Room for 30 points is 90 floats; the call with i 30 doubles it to 180.
        EXPECT_EQ(line.pfPositionDatas().size(), i < 30 ? 90u : 180u) << i;
    }
    EXPECT_EQ(points(line), expected);
}

TEST_F(LineAndEeyeTest, PointsFarFromTheEquatorStayExact) {
    // Longitudes of China need more than a float's precision; the line keeps them exact.
    const GeoLocation a(1072000001, 367777469), b(1072000002, 367777470);
    BMKSingleLineOverlay line;
    line.setPositionData({a, b, GeoLocation(1072000003, 367777471)});
    EXPECT_EQ(line.iPositionCnt(), 3);
    // Near 1072000000 neighbouring floats are 64 apart, so a and b would read back as the same
    // longitude if stored as plain floats.
    EXPECT_EQ(line.pointAt(1), b);
    // An empty list clears the line instead of leaving the old points.
    line.setPositionData({});
    EXPECT_EQ(line.iPositionCnt(), 0);
}

TEST_F(LineAndEeyeTest, CamerasAccumulateInGroup20UntilItIsRemoved) {
    for (int32_t i = 0; i < 3; ++i) BMKEeyeOverlay::makeGuideEeyeOverlay(GeoLocation(kLon + i * 1000, kLat));
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    const OverlayList* group = manager.getBubbleOverlayData(kOverlayGuideEeye);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 3u);
    for (const auto& camera : *group) {
        EXPECT_EQ(camera->ulIconKind(), kOverlayEeyeKind);
        EXPECT_EQ(camera->bCanSelect(), 0);
        EXPECT_EQ(camera->bDispLeftIcon(), 0);
        EXPECT_EQ(camera->bDispRightIcon(), 0);
    }
    const BubbleGraphicList* graphics = manager.getBubbleGraphicData(kOverlayGuideEeye);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->size(), 1u);
    EXPECT_EQ(graphics->front()->arTxtData.size(), 3u) << "rebuilt from every camera filed";
    manager.removeAnnotationsByType(kOverlayGuideEeye);
    // The group is looked up again because the pointer taken earlier dates from before the
    // removal. A removed group answers null, not an empty list.
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayGuideEeye), nullptr);
}

TEST_F(LineAndEeyeTest, ACameraCopyKeepsItsIdentityAndDropsTheBubbleData) {
    BMKEeyeOverlay camera;
    camera.setStrUUID("cam-7");
    camera.setICategory(2);
    camera.setIType(5);
    camera.setIIndex(9);
    camera.setIDataSource(1);
    camera.setUlIconKind(kOverlayEeyeKind);
    camera.setStrTitle("限速60");
    camera.setCoor(GeoLocation(kLon, kLat));
    camera.setBCanSelect(1);
    camera.setAddrName("长安街");
    camera.setIOverlayDispScale(50000);
    // The cast checks that the copy is still a camera and not just its base type.
    const auto copy = std::dynamic_pointer_cast<BMKEeyeOverlay>(camera.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->strUUID(), "cam-7");
    EXPECT_EQ(copy->iCategory(), 2);
    EXPECT_EQ(copy->iType(), 5);
    EXPECT_EQ(copy->iIndex(), 9);
    EXPECT_EQ(copy->iDataSource(), 1);
    EXPECT_EQ(copy->strTitle(), "限速60");
    EXPECT_EQ(copy->coor(), GeoLocation(kLon, kLat));
    EXPECT_EQ(copy->bCanSelect(), 1);
    EXPECT_EQ(copy->addrName(), "") << "not a field of the camera's copy";
    // The 50000 set above is not carried over; the copy has the default limit.
    EXPECT_EQ(copy->iOverlayDispScale(), kOverlayDefaultDispScale);
}

}  // namespace
