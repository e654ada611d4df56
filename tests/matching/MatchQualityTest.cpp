// Matching quality on the sample city's tour at three noise levels: the share of the
// matched outputs after acquisition that lie on the true road, against a recorded
// baseline. And a long drive whose memory stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <numbers>

#include "matching/match/ExplorNode.h"
#include "matching/store/MemoryData.h"
#include "roadnet/CityNetwork.h"
#include "roadnet/MatchDrive.h"

namespace {

using roadnettest::MatchDrive;
using roadnettest::TraceQuality;

class MatchQuality : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pool_ = new MemoryData;
        loaded_ = roadnettest::loadCity(*pool_);
        linkOf_ = new std::unordered_map<int32_t, int32_t>(roadnettest::linkOfRoad());
        classOf_ = new std::unordered_map<int32_t, int>(roadnettest::classOfLink());
    }
    static void TearDownTestSuite() {
        delete pool_;
        delete linkOf_;
        delete classOf_;
    }

    static MemoryData* pool_;
    static int loaded_;
    static std::unordered_map<int32_t, int32_t>* linkOf_;
    static std::unordered_map<int32_t, int>* classOf_;
};

MemoryData* MatchQuality::pool_ = nullptr;
int MatchQuality::loaded_ = 0;
std::unordered_map<int32_t, int32_t>* MatchQuality::linkOf_ = nullptr;
std::unordered_map<int32_t, int>* MatchQuality::classOf_ = nullptr;

// The baseline: what matching achieved when it was built, a little rounded down. A change
// that matches fewer outputs to the true road fails here.
struct Baseline {
    const char* trace;
    double onTrueRoad;  // share of the outputs after acquisition on the true road
    double onTrueWay;   // on it and in its direction
    double offMinorRoads;  // on the true road where that is not a minor road
};

// Most outputs off the true road are on minor roads (class 7: the alleys of the centre
// and the service area), which the scoring discounts by 10 for a car faster than 4 m/s,
// so that they are matched late or not at all and the highway beside the service area
// holds the match; the rest are a fix at a junction, a fix or two where the car turns
// back at the dead end and at the end of the highway, and at 15 m the noise.
TEST_F(MatchQuality, TourAtThreeNoiseLevelsStaysOnTheTrueRoad) {
    ASSERT_GT(loaded_, 0);
    const Baseline baselines[] = {
        {"tour_s3", 0.960, 0.958, 0.990},
        {"tour_s8", 0.945, 0.944, 0.980},
        {"tour_s15", 0.863, 0.862, 0.931},
    };
    for (const Baseline& b : baselines) {
        const roadnettest::Trace trace = roadnettest::readTrace(b.trace);
        ASSERT_GT(trace.fixes.size(), 3000u) << b.trace;
        MatchDrive drive(*pool_);
        const TraceQuality q = roadnettest::matchTrace(drive, trace, *linkOf_, *classOf_);
        std::printf("%-8s sigma %4.1f m: %d fixes matched while moving, the first on the road at the %d., then "
                    "%.2f%% of %d on the true road (%.2f%% in its direction; %.2f%% off the %d on minor roads)\n",
                    b.trace, trace.sigma, q.qualifying, q.acquiredAt + 1, 100.0 * q.share(), q.afterAcquisition,
                    100.0 * q.wayShare(), 100.0 * q.shareOffMinorRoads(), q.onMinorRoads);
        EXPECT_EQ(2, q.acquiredAt) << b.trace << ": the first output on the road comes at the third fix";
        EXPECT_GE(q.share(), b.onTrueRoad) << b.trace;
        EXPECT_GE(q.wayShare(), b.onTrueWay) << b.trace;
        EXPECT_GE(q.shareOffMinorRoads(), b.offMinorRoads) << b.trace;
    }
}

TEST_F(MatchQuality, ATenThousandFixDriveKeepsMemoryFlat) {
    const roadnettest::Trace trace = roadnettest::readTrace("tour_s8");
    std::vector<LocationInt> tour;
    for (const roadnettest::TraceFix& f : trace.fixes)
        if (f.hasFix) tour.push_back(f.fix);
    ASSERT_GT(tour.size(), 3000u);
    const double lap = tour.back().time - tour.front().time + 60;

    // What each matched fix left behind: its record, its candidates and their pieces back
    // to the start of their routes. Fixes matched before those the history holds must
    // have left nothing.
    struct Left {
        std::weak_ptr<GpsMatchInfo> info;
        std::vector<std::weak_ptr<RoadMatchInfo>> candidates;
        std::vector<std::weak_ptr<ExplorNode>> nodes;
    };
    constexpr size_t kFixes = 10000;
    const size_t behind = MapMatchModel::kGpsHistory + 1;
    std::deque<Left> window;
    MatchDrive drive(*pool_);
    size_t alive = 0, checked = 0, matched = 0;
    for (size_t i = 0; i < kFixes; ++i) {
        LocationInt f = tour[i % tour.size()];
        f.time += lap * static_cast<double>(i / tour.size());
        const MatchDrive::Step step = drive.feed(f);
        ASSERT_LE(drive.model.getGpsMatchInfos().size(), MapMatchModel::kGpsHistory);
        if (!step.qualifying) continue;
        ++matched;
        Left left{step.info, {}, {}};
        for (const auto& c : step.info->roadMatchInfos) {
            left.candidates.push_back(c);
            for (auto n = c->explorNode; n; n = n->parentNode) left.nodes.push_back(n);
        }
        window.push_back(std::move(left));
        if (window.size() <= behind) continue;
        const Left& old = window.front();
        alive += old.info.expired() ? 0 : 1;
        for (const auto& c : old.candidates) alive += c.expired() ? 0 : 1;
        for (const auto& n : old.nodes) alive += n.expired() ? 0 : 1;
        ++checked;
        window.pop_front();
    }
    EXPECT_GT(matched, kFixes * 99 / 100);
    EXPECT_EQ(matched - behind, checked);
    EXPECT_EQ(0u, alive) << "records of fixes older than the history are still referenced";
}

// How far matched points lie beside their road: the distance of each point matched to
// the true road from the line through the truth of the seconds before and after, where
// those three truths lie on one straight piece of the same link.
struct Offsets {
    std::vector<double> all, eastWest;
    static double mean(const std::vector<double>& v) {
        double sum = 0;
        for (double d : v) sum += d;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    static double p95(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() * 95 / 100];
    }
};

Offsets matchedOffsets(const roadnettest::Trace& trace, MemoryData& pool,
                       const std::unordered_map<int32_t, int32_t>& linkOf) {
    // Metres per map unit (1/2560 arc-second) near the city.
    const double north = 6371000.0 * std::numbers::pi / (180.0 * 3600.0 * 2560.0);
    Offsets out;
    MatchDrive drive(pool);
    for (size_t i = 0; i < trace.fixes.size(); ++i) {
        const roadnettest::TraceFix& f = trace.fixes[i];
        if (!f.hasFix) continue;
        const MatchDrive::Step step = drive.feed(f.fix);
        if (!step.qualifying || !step.matched() || i == 0 || i + 1 >= trace.fixes.size()) continue;
        const roadnettest::TraceFix& a = trace.fixes[i - 1];
        const roadnettest::TraceFix& b = trace.fixes[i + 1];
        const auto link = linkOf.find(step.info->matchResult->roadID);
        if (link == linkOf.end() || link->second != f.link || a.link != f.link || b.link != f.link) continue;
        const double east = north * std::cos(f.truth.latitude / (3600.0 * 2560.0) * std::numbers::pi / 180.0);
        const auto metres = [&](const GeoLocation& p, double* x, double* y) {
            *x = (p.longitude - f.truth.longitude) * east;
            *y = (p.latitude - f.truth.latitude) * north;
        };
        double ax, ay, bx, by, px, py;
        metres(a.truth, &ax, &ay);
        metres(b.truth, &bx, &by);
        metres(GeoLocation(step.info->matchResult->location.longitude, step.info->matchResult->location.latitude),
               &px, &py);
        const double length = std::hypot(bx - ax, by - ay);
        if (length < 5) continue;
        // Straight: the middle truth lies on the line through the other two.
        if (std::fabs((bx - ax) * (0 - ay) - (by - ay) * (0 - ax)) / length > 0.3) continue;
        const double offset = std::fabs((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length;
        out.all.push_back(offset);
        if (std::fabs(by - ay) < 0.05 * length) out.eastWest.push_back(offset);
    }
    return out;
}

// The road model keeps truncated heights; matched points are placed back at the middle of
// their cell, so that they lie on the road, not south of it.
TEST_F(MatchQuality, MatchedPointsLieOnTheirRoadNotSouthOfIt) {
    for (const char* name : {"tour_s3", "city", "highway"}) {
        const Offsets o = matchedOffsets(roadnettest::readTrace(name), *pool_, *linkOf_);
        std::printf("%-8s offset from the road: mean %.2f m, 95%% %.2f m over %zu points; east-west mean %.2f m, "
                    "95%% %.2f m over %zu\n",
                    name, Offsets::mean(o.all), Offsets::p95(o.all), o.all.size(), Offsets::mean(o.eastWest),
                    Offsets::p95(o.eastWest), o.eastWest.size());
        ASSERT_GT(o.all.size(), 20u) << name;
        EXPECT_LT(Offsets::mean(o.all), 1.0) << name;
        if (o.eastWest.empty()) continue;
        EXPECT_LT(Offsets::mean(o.eastWest), 1.0) << name;
        EXPECT_LT(Offsets::p95(o.eastWest), 1.5) << name;
    }
}

}  // namespace
