// Guidance hands every fix to the track recorder: a simulated drive of a sample-city
// route, recorded from its start and saved at arrival, is one stored track on the roads
// driven, as long as the route.
#include <gtest/gtest.h>

#include <cmath>

#include "GuidanceSupport.h"
#include "edbfixture/TempFolder.h"
#include "guide/events/GuideEventIds.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/server/RGServer.h"
#include "matching/simulation/SimulatorGuide.h"
#include "userdata/store/DBManger.h"
#include "userdata/track/TrackPoints.h"
#include "userdata/track/UserDataTrackManger.h"

namespace guidetest {
namespace {

// Metres from p to the segment a-b, on a plane round p.
double metresToSegment(const GeoLocation& p, const GeoLocation& a, const GeoLocation& b) {
    constexpr double kMetresPerUnit = 111319.49 / (3600.0 * 2560.0);
    const double lonScale = std::cos(p.latitude / (3600.0 * 2560.0) * M_PI / 180.0) * kMetresPerUnit;
    const double ax = (a.longitude - p.longitude) * lonScale, ay = (a.latitude - p.latitude) * kMetresPerUnit;
    const double bx = (b.longitude - p.longitude) * lonScale, by = (b.latitude - p.latitude) * kMetresPerUnit;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(ax + t * dx, ay + t * dy);
}

TEST_F(GuidanceDrive, ADrivenRouteIsStoredAsOneTrackAtArrival) {
    edbfixture::TempFolder folder;
    DBManger::Instance().useDataFolder(folder.slash());
    const auto route = MakeCurrentRoute("short");
    ASSERT_TRUE(route);
    const uint32_t total = route->m_AllRouteInfo.ulTotalLen;
    const std::vector<GeoLocation> line = RouteNodes(*route);
    HandClockGuidance drive;
    GuidanceEvents events;
    ASSERT_TRUE(RGServer::trcakStartRecordTrackNode());
    // No map here to draw the live line on.
    RGServer::setTrackDaySaveFlag(false);
    ASSERT_EQ(1, guide().StartRouteGuide());
    guide().ChangeDS(false);
    SimulatorGuide::Instance().setSimulatorSpeed(60);
    const int maxSteps = static_cast<int>(total / (60 / 3.6 * 0.1)) + 300;
    // Guidance announces arrival short of the end: the route is driven to where it did.
    uint32_t rest = total;
    for (int i = 0; i < maxSteps && events.count(kRGEventGuideArrive) == 0; ++i) {
        ASSERT_TRUE(drive.step());
        if (events.count(kRGEventGuideArrive) == 0) rest = control().getRouteRestInfo().stDest.ulRestDist;
    }
    ASSERT_EQ(1u, events.count(kRGEventGuideArrive));
    const uint32_t driven = total - rest;
    ASSERT_GT(driven, total * 9 / 10);
    ASSERT_TRUE(RGServer::trackSaveTrackNodeList());
    // The demo drive starts over; stopped once it has, as the other drives end.
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    for (int i = 0; i < 300 && !(control().getIsStartGuide() && simulator.passedDistance() < 20.0f); ++i)
        ASSERT_TRUE(drive.step());
    guide().ChangeDS(true);

    const auto tracks = UserDataTrackIF::GetUserData();
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 1u);
    const userTrackInfo& track = tracks->front();
    EXPECT_NEAR(track.distince, driven, driven * 0.03) << "route " << total << " m, driven " << driven;
    const std::vector<GeoLocation> points = trackpoints::parse(track.points);
    ASSERT_GT(points.size(), 10u);
    for (const GeoLocation& p : points) {
        double nearest = 1e9;
        for (size_t k = 1; k < line.size(); ++k) nearest = std::min(nearest, metresToSegment(p, line[k - 1], line[k]));
        EXPECT_LT(nearest, 15.0) << p.longitude << "," << p.latitude;
    }
    DBManger::Instance().useDataFolder("");
}

}  // namespace
}  // namespace guidetest
