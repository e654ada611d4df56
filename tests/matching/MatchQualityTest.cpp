// Matching quality on the sample city's tour at three noise levels: the share of the
// matched outputs after acquisition that lie on the true road, against a recorded
// baseline. And a long drive whose memory stays flat.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>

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

}  // namespace
