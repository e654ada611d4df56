// A drive of 30 km along a route of the sample city, against the reference server: the
// road-network prefetch along the route with matching's own downloads beside it, and the
// map block prefetch fed with the cells ahead. The server's journal tells what each part
// fetched at which point of the drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "SupplyTestEnv.h"
#include "map/data/SqliteDataPool.h"
#include "map/grid/ViewLibrary.h"
#include "map/prefetch/MapDataPrefetchMng.h"
#include "engine/diag/DebugInfo.h"
#include "matching/network/makeBlockData.h"
#include "matching/prefetch/DataPrefetch.h"
#include "prefetch/PrefetchDrive.h"
#include "roadnet/Drives.h"

namespace {

constexpr double kStep = 25.0;  // metres between fixes
constexpr int kKinds =
    DebugInfoType::kMapView | DebugInfoType::kRoadNetPrefetch | DebugInfoType::kRoadNetMatching;

std::string idText(const BlockDataID& id) {
    return std::to_string(id.m_iIndexX) + "." + std::to_string(id.m_iIndexY);
}

class MapPrefetchDriveTest : public supplytest::SupplyFixture {
  protected:
    void SetUp() override {
        SupplyFixture::SetUp();
        DebugInfo::setSaveDrawDebugInfoType(kKinds);
    }
    void TearDown() override {
        DebugInfo::setSaveDrawDebugInfoType(kKinds);
        DebugInfo::clearData();
        SupplyFixture::TearDown();
    }
    static size_t recorded(int kind) { return DebugInfo::recorder(kind)->lists().received.size(); }
};

TEST_F(MapPrefetchDriveTest, ThirtyKilometresAlongARoute) {
    const roadnettest::CityDrive city = roadnettest::cityDrive("ring30");
    ASSERT_GE(city.points.size(), 2u) << "no drive in $PELLOX_SAMPLECITY/drives";
    ASSERT_GT(city.length, 20000.0);
    // The road-network blocks the route runs through.
    std::set<std::string> onRoute;
    for (const auto& p : roadnettest::driveAlong(city.points, 10.0))
        onRoute.insert(idText(makeBlockData::getBlockIDbyGeoPoint_lat(p.at.longitude, p.at.latitude)));

    prefetchdrive::Options options;
    prefetchdrive::Drive drive(folder_.path().string(), server_, options);
    drive.setRoute(city.points);
    const auto points = roadnettest::driveAlong(city.points, kStep);
    std::vector<std::string> lateMapBlocks;
    for (const auto& p : points) {
        drive.step(p.at, p.along);
        // Once the map prefetch runs, the map blocks a kilometre ahead are there before
        // the car.
        if (p.along < 2000.0 || p.along + 1000.0 >= city.length) continue;
        const auto ahead = std::find_if(points.begin(), points.end(),
                                        [&](const auto& q) { return q.along >= p.along + 1000.0; });
        const BlockID block =
            ViewLibrary::GetBlockID_Scale(ahead->at.longitude, ahead->at.latitude, options.mapScale);
        if (!drive.mapStores().isInBlockCache(block)) lateMapBlocks.push_back(std::to_string(p.along));
    }
    EXPECT_TRUE(lateMapBlocks.empty())
        << lateMapBlocks.size() << " times a map block ahead was missing, first at " << lateMapBlocks.front()
        << " m";

    // After the first 200 m matching downloads nothing on the route: the prefetch had it.
    ASSERT_FALSE(drive.matchingFetches().empty());
    for (const auto& fetch : drive.matchingFetches()) {
        if (fetch.along <= DataPrefetch::kRouteStableDistance) continue;
        for (const std::string& block : fetch.blocks)
            EXPECT_EQ(0u, onRoute.count(block))
                << "matching downloaded " << block << " at " << fetch.along << " m";
    }

    // The distances of a route of 20 to 100 km; prefetches after 200 m, then every 1000 m.
    EXPECT_EQ(4000, drive.prefetch().hasRoutePrefetchDis());
    EXPECT_EQ(1000, drive.prefetch().hasRoutePrefetchStep());
    EXPECT_EQ(2000, drive.mapPrefetch().carForwordKeepDis());
    EXPECT_EQ(1000, drive.mapPrefetch().changePrefetchStep());
    EXPECT_EQ(std::vector<uint8_t>{1}, drive.routeChanges());
    const auto& at = drive.prefetchedAt();
    ASSERT_GE(at.size(), 25u);
    EXPECT_GE(at[0], DataPrefetch::kRouteStableDistance);
    EXPECT_LE(at[0], DataPrefetch::kRouteStableDistance + kStep);
    for (size_t k = 1; k < at.size(); ++k) {
        EXPECT_GE(at[k] - at[k - 1], 1000.0 - 1.0) << "prefetch " << k;
        EXPECT_LE(at[k] - at[k - 1], 1000.0 + kStep + 1.0) << "prefetch " << k;
    }

    // What the server delivered: map blocks for the prefetch only; every road-network
    // block of the route; and as many blocks per kind as the diagnostics recorded.
    const nlohmann::json received = server_.received("rrp");
    std::set<std::string> fetched;
    for (const auto& f : received.value("fetches", nlohmann::json::array())) {
        if (f.value("kind", "") != "roadnet") continue;
        for (const auto& b : f["blocks"]) fetched.insert(b.get<std::string>());
    }
    for (const std::string& b : onRoute) EXPECT_TRUE(fetched.count(b)) << "block " << b << " never fetched";
    EXPECT_EQ(0u, prefetchdrive::fetchedOf(server_, "map.view").requests);
    const prefetchdrive::Fetched mapPrefetched = prefetchdrive::fetchedOf(server_, "map.prefetch");
    EXPECT_GT(mapPrefetched.requests, 0u);
    EXPECT_EQ(recorded(DebugInfoType::kMapView), mapPrefetched.blocks);
    const prefetchdrive::Fetched road = prefetchdrive::fetchedOf(server_, "roadnet");
    EXPECT_EQ(road.blocks,
              recorded(DebugInfoType::kRoadNetPrefetch) + recorded(DebugInfoType::kRoadNetMatching));
    EXPECT_EQ(drive.matchingFetched().blocks, recorded(DebugInfoType::kRoadNetMatching));
    EXPECT_GT(road.bytes, drive.matchingFetched().bytes);
}

}  // namespace
