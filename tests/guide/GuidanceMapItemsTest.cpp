// Guidance steps on a sample-city route drive the map items: the route's camera icons
// come and go by distance, the guide-point bubble follows the current voice point, and
// with no map following the car no enlarged junction view opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GuidanceSupport.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/guidance/RouteMatch.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/route/DriveDataRoute.h"
#include "platform/foundation/RunLoop.h"

namespace guidetest {
namespace {

// Counts the calls that open and close an enlarged junction view. The base constructor registers
// the object as guidance's delegate, so declaring one in a test is enough, and two zeros after a
// drive mean that neither callback ran.
class JunctionViews : public GuidanceEvents {
  public:
    int dealBroadenShow() override { return ++shown; }
    int dealBroadenClose() override { return ++closed; }
    int shown = 0;
    int closed = 0;
};

// Guidance and route control are singletons shared by the tests, so both are emptied before and
// after each one.
class GuidanceMapItems : public ::testing::Test {
  protected:
    void SetUp() override {
        DriveRouteControl::Instance().ClearAllRouteInfo();
        guide().ResetRouteGuideInfo(GuideControl::kResetStop);
        // Installed only after the reset, so that events the reset sends directly stay out of the
        // counts.
        SendEvent::setEventBridge([this](uint16_t id) { fired.push_back(id); });
    }
    void TearDown() override {
        guide().ResetRouteGuideInfo(GuideControl::kResetStop);
        // Queued work runs while the bridge is still in place; the bridge holds this fixture and
        // has to be gone before the fixture is.
        pellox::foundation::settleMainQueue();
        SendEvent::setEventBridge(nullptr);
        DriveRouteControl::Instance().ClearAllRouteInfo();
    }
    static GuideControl& guide() { return GuideControl::Instance(); }
    size_t firedCount(uint16_t id) const { return static_cast<size_t>(std::count(fired.begin(), fired.end(), id)); }

    std::vector<uint16_t> fired;  // the sending threads', read between steps
};

TEST_F(GuidanceMapItems, CameraIconsComeAndGoAlongTheRouteAndNoJunctionViewOpensWithoutAFollowingMap) {
    const auto route = MakeCurrentRoute("city_fastest");
    ASSERT_TRUE(route);
    // Keyed by position, so two cameras at the same spot count as one icon, here and in the event
    // count at the end.
    std::set<std::pair<int32_t, int32_t>> icons;
    for (size_t i = 0; i < route->m_WarnIconGuideInfoList.size(); ++i) {
        const GeoLocation& at = route->m_WarnIconGuideInfoList[i].stPos;
        icons.insert({at.longitude, at.latitude});
    }
    ASSERT_FALSE(icons.empty()) << "the route has cameras";
    // Without a guide point marked for a junction view, the zero counts at the end would prove
    // nothing.
    bool hasJunctionView = false;
    for (size_t i = 0; i < route->m_RouteGuideInfoList.size(); ++i)
        hasJunctionView = hasJunctionView || (route->m_RouteGuideInfoList[i].usMark & kGuideMarkBroadenMap) != 0;
    ASSERT_TRUE(hasJunctionView);
    const std::vector<GeoLocation> line = RouteNodes(*route);

    HandClockGuidance drive;
    JunctionViews views;
    ASSERT_EQ(1, guide().StartRouteGuide());
    EXPECT_TRUE(guide().getIsDrawGuideLine());
    // Starting accounts for one bubble event, so the check for more than 2 after the drive needs
    // at least two further ones.
    EXPECT_EQ(1u, firedCount(kUIEventGuidePointBubbleOn));

    std::set<std::pair<int32_t, int32_t>> drawn;
    size_t most = 0;
    bool junctionPassedWithoutView = false;
    const uint32_t total = route->m_AllRouteInfo.ulTotalLen;
    // One fix every 10 m and every second, ending short of the destination: with a total of 1000 m
    // the last fix is at 960 m.
    for (double s = 10; s + 30 < total; s += 10) {
        int bearing = 0;
        const GeoLocation at = PointAlong(line, s, &bearing);
        drive.advance(1000);
        ASSERT_TRUE(drive.feed(MatchedFix(at, bearing)));
        ASSERT_EQ(RouteMatch::kOnRoute, RouteMatch::Instance().getMatchStatus()) << s;
        const std::vector<GeoLocation> now = guide().getDrawGuideEEyeData();
        most = std::max(most, now.size());
        for (const GeoLocation& p : now) drawn.insert({p.longitude, p.latitude});
        // An item's status reaches open inside guidance even when no view is requested. Seeing it
        // shows that the drive really came to a junction, which gives the zero counts their
        // meaning.
        for (const BroadenMapGuidePos& item : RouteGuide::Instance().broadenMapWindow().broadenMapInfoList)
            junctionPassedWithoutView = junctionPassedWithoutView || item.iStatus == kJunctionOpen;
    }
    // Every camera of the route was on the map at some step, and each went again.
    EXPECT_EQ(icons, drawn);
    EXPECT_GE(most, 1u);
    EXPECT_TRUE(guide().getDrawGuideEEyeData().empty());
    EXPECT_EQ(icons.size(), firedCount(kUIEventCameraIconOff));
    // The bubble moved on with the current guide point.
    EXPECT_GT(firedCount(kUIEventGuidePointBubbleOn), 2u);
    EXPECT_TRUE(junctionPassedWithoutView);
    EXPECT_EQ(0, views.shown);
    EXPECT_EQ(0, views.closed);
    EXPECT_EQ(-1, guide().getBordenMapGuideIndex());

    guide().ResetRouteGuideInfo(GuideControl::kResetStop);
    // Checked before the hand clock's destructor resets guidance again.
    EXPECT_EQ(1u, firedCount(kUIEventGuidePointBubbleOff));
}

}  // namespace
}  // namespace guidetest
