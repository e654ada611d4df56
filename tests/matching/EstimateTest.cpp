// The position estimate between fixes, stepped by hand: every 200 ms (3 m at 15 m/s) for
// 2.1 s after a fix; a fix close to the estimate absorbed without a jump back, one far
// behind given out; through a tunnel at the clamped speed of its class up to its exit or
// a branch; at a junction onto the route's road; on a hand clock, moved only by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "ServiceTestEnv.h"
#include "matching/estimate/EffectDevice.h"
#include "matching/match/ExplorNode.h"
#include "matching/match/RouteRoadQuery.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/GEOHelper.h"
#include "wait/WaitFor.h"

namespace {

using roadnettest::TextNetwork;
using servicetest::matchedOn;
using servicetest::NetworkEnv;

// The delegate: every position given out, and the last kept.
class Outputs : public EffectDeviceUpdateDelegate {
  public:
    void onLocationChanged(const LocationOut& location) override { given.push_back(location); }
    void setLastOutLocation(const LocationOut& location) override { last = location; }
    std::vector<LocationOut> given;
    LocationOut last;
};

double metres(const LocationInt& a, const LocationInt& b) {
    return GEOHelper::calcDistanceOnEarth(a.longitude, a.latitude, b.longitude, b.latitude);
}

// Steps until the estimate is idle; the number of steps.
int runOut(EffectDevice& estimate, int bound = 100000) {
    int steps = 0;
    while (estimate.timeout() >= 0 && steps < bound) {
        estimate.effectDeviceRun();
        ++steps;
    }
    return steps;
}

class Estimate : public ::testing::Test {
  protected:
    void attach(NetworkEnv& env) {
        device_ = std::make_unique<EffectDevice>(env.pool, &env.net, false);
        device_->setEffectDeviceDele(&out_);
    }
    void feed(const std::shared_ptr<GpsMatchInfo>& fix) {
        device_->addPos_matchType_explore(*fix, 0);
        device_->effectDeviceRun();
    }

    Outputs out_;
    std::unique_ptr<EffectDevice> device_;
};

TEST_F(Estimate, TenPositionsThreeMetresApartAfterAFixThenNothing) {
    const TextNetwork net("A--------------------------------------------------B", {"road: A B"});
    NetworkEnv env(net);
    attach(env);
    feed(matchedOn(env.road("road"), 100, 15));
    ASSERT_EQ(1u, out_.given.size()) << "the first fix goes out";
    EXPECT_EQ(200, device_->timeout()) << "3 m at 15 m/s";
    EXPECT_EQ(10, runOut(*device_));
    ASSERT_EQ(11u, out_.given.size());
    const LocationOut& fix = out_.given.front();
    for (size_t k = 1; k < out_.given.size(); ++k) {
        EXPECT_NEAR(3.0 * static_cast<double>(k), metres(fix, out_.given[k]), 0.3) << k;
        EXPECT_EQ(1, out_.given[k].onRoad);
        EXPECT_EQ(fix.bearing, out_.given[k].bearing);
    }
    EXPECT_EQ(2000 + 200, device_->presumptionTime()) << "the last estimate came at 2000 ms";
    EXPECT_EQ(-1, device_->timeout());
    EXPECT_EQ(out_.given.back().longitude, out_.last.longitude);
}

TEST_F(Estimate, AFixNearTheEstimateIsAbsorbedAndTheCarDoesNotJumpBack) {
    const TextNetwork net("A--------------------------------------------------B", {"road: A B"});
    NetworkEnv env(net);
    attach(env);
    const auto first = matchedOn(env.road("road"), 100, 15);
    feed(first);
    runOut(*device_);
    const LocationOut ahead = out_.given.back();  // 30 m past the first fix
    // The next fix a second later lies 15 m on: 15 m behind the estimate, within 20 m.
    const size_t before = out_.given.size();
    feed(matchedOn(env.road("road"), 115, 15, first.get()));
    EXPECT_EQ(before, out_.given.size()) << "absorbed";
    EXPECT_EQ(3 + 15, device_->changeStep());
    device_->effectDeviceRun();
    ASSERT_EQ(before + 1, out_.given.size());
    EXPECT_NEAR(3.0, metres(ahead, out_.given.back()), 0.3) << "on from the estimate, not from the fix";
}

TEST_F(Estimate, FixesFarFromTheEstimateGoOutAtOnce) {
    struct Case {
        const char* what;
        int roadClass;
        double second;  // metres of the next fix from the first
        bool givenOut;
    };
    // The estimate stands 30 m past the first fix when the next comes.
    const Case cases[] = {
        {"25 m behind on a minor road (tolerance 20)", 4, 5, true},
        {"15 m behind on a minor road", 4, 15, false},
        {"95 m behind on a class-0 road (tolerance 100)", 0, -65, false},
        {"105 m behind on a class-0 road", 0, -75, true},
        {"5 m ahead (tolerance one step)", 4, 35, true},
        {"2 m ahead", 4, 32, false},
    };
    for (const Case& c : cases) {
        const TextNetwork net("A--------------------------------------------------B",
                              {"road: A B class=" + std::to_string(c.roadClass)});
        NetworkEnv env(net);
        attach(env);
        const auto first = matchedOn(env.road("road"), 200, 15);
        feed(first);
        runOut(*device_);
        const size_t before = out_.given.size();
        feed(matchedOn(env.road("road"), 200 + c.second, 15, first.get()));
        EXPECT_EQ(c.givenOut, out_.given.size() == before + 1) << c.what;
        out_.given.clear();
    }
}

TEST_F(Estimate, ASpeedOfZeroStopsTheEstimateAfterTheFix) {
    const TextNetwork net("A--------------------------------------------------B", {"road: A B"});
    NetworkEnv env(net);
    attach(env);
    feed(matchedOn(env.road("road"), 100, 0));
    EXPECT_EQ(1u, out_.given.size());
    EXPECT_EQ(-1, device_->timeout());
}

// A class-0 road into a 600 m one-way tunnel that bends once, and out of it.
const char* const kTunnel = R"(
    A--B--------------------------------------------------C
                                                          |
                                                          |
                                                          |
                                                          |
                                                          |
                                                          |
                                                          |
                                                          |
                                                          |
                                                          D--E
)";

TEST_F(Estimate, ThroughATunnelAtTheClampedSpeedUpToItsExit) {
    const TextNetwork net(kTunnel, {"approach: A B class=0 oneway", "tunnel: B C D class=0 oneway tunnel",
                                    "exit: D E class=0 oneway"});
    NetworkEnv env(net);
    attach(env);
    const auto tunnel = env.road("tunnel");
    ASSERT_GE(tunnel->m_iLength, 590);
    // Two fixes on the approach: the first puts the estimate into tunnel mode, the second
    // takes the tunnel's speeds (20 m/s is below 100 km/h).
    const auto first = matchedOn(env.road("approach"), 5, 20);
    feed(first);
    EXPECT_TRUE(device_->inTunnel()) << "the approach leads into the tunnel alone";
    feed(matchedOn(env.road("approach"), 25, 20, first.get()));
    EXPECT_FLOAT_EQ(EffectDevice::tunnelSpeeds(0).low, device_->presumptionSpeed());
    EXPECT_EQ(107, device_->timeout()) << "3 m at 27.78 m/s";
    const size_t fixes = out_.given.size();
    runOut(*device_);
    const std::vector<LocationOut>& all = out_.given;
    ASSERT_GT(all.size(), fixes + 150);
    // Steadily on, 3 m at a time (a step now and then a metre short, as the whole
    // milliseconds between steps add up), never back, and not past the tunnel's end.
    for (size_t k = fixes + 1; k < all.size(); ++k) {
        const double step = metres(all[k - 1], all[k]);
        EXPECT_TRUE(step > 1.5 && step < 3.5) << k << ": " << step;
    }
    const GeoLocation end = net.pointAlong("BCD", net.lengthOf("BCD"));
    LocationInt exit;
    exit.longitude = end.longitude;
    exit.latitude = end.latitude;
    EXPECT_LT(metres(all.back(), exit), 4.0) << "the estimate stops at the tunnel's exit";
    EXPECT_FALSE(device_->inTunnel());
    EXPECT_LT(device_->presumptionTime(), EffectDevice::kTunnelAllowForMs);
}

TEST_F(Estimate, InATunnelTheEstimateStopsWhereTheRoadsBranch) {
    const TextNetwork net(R"(
        A--B---------------------------C--------------------D
                                       |
                                       |
                                       E
    )",
                          {"approach: A B class=2 oneway", "tunnel: B C class=2 oneway tunnel",
                           "left: C E class=2 oneway tunnel", "right: C D class=2 oneway tunnel"});
    NetworkEnv env(net);
    attach(env);
    const auto first = matchedOn(env.road("approach"), 5, 15);
    feed(first);
    feed(matchedOn(env.road("approach"), 20, 15, first.get()));
    EXPECT_FLOAT_EQ(EffectDevice::tunnelSpeeds(2).low, device_->presumptionSpeed());
    runOut(*device_);
    const GeoLocation branch = net.pointAlong("BC", net.lengthOf("BC"));
    LocationInt at;
    at.longitude = branch.longitude;
    at.latitude = branch.latitude;
    EXPECT_LT(metres(out_.given.back(), at), 4.0);
}

// Says yes for one road driven one way.
class OneRoad : public RouteRoadQuery {
  public:
    explicit OneRoad(int32_t id) : id_(id) {}
    int isAtRgRoute_dtf_isManageResult(const std::shared_ptr<Road>& road, bool forward, bool manage) override {
        EXPECT_FALSE(manage) << "the estimate never manages the route's list";
        return road->m_iRoadID == id_ && forward ? 1 : 0;
    }

  private:
    int32_t id_;
};

TEST_F(Estimate, AtAJunctionTheEstimateTakesTheRoutesRoadElseTheStraightest) {
    const TextNetwork net(R"(
        A--------------B--------------C
                       |
                       |
                       D
    )",
                          {"west: A B", "east: B C", "south: B D"});
    for (const bool guided : {false, true}) {
        NetworkEnv env(net);
        attach(env);
        if (guided) device_->setRGRouteMatching(std::make_shared<OneRoad>(net.roadId("south")));
        feed(matchedOn(env.road("west"), env.road("west")->m_iLength - 10.0, 15));
        runOut(*device_);
        ASSERT_EQ(11u, out_.given.size());
        const LocationOut& last = out_.given.back();  // 20 m past the junction
        const char* way = guided ? "BD" : "BC";
        // The point of the model's road, placed as matching places its outputs.
        const std::shared_ptr<Road> road = env.road(guided ? "south" : "east");
        const GeoLocation model = net.pointAlong(way, 20);
        const GeoPoint unit =
            makeBlockData::getUnitPoint_lat_blockID(model.longitude, model.latitude, road->m_blockIDData);
        const GeoLocation expected = road->positionOf(unit.fX, unit.fY);
        LocationInt at;
        at.longitude = expected.longitude;
        at.latitude = expected.latitude;
        EXPECT_LT(metres(last, at), 2.0) << (guided ? "onto the route" : "straight on");
        out_.given.clear();
    }
}

// A replayed drive moves the estimate's time by hand: the thread leaves the fixes alone,
// a fix is taken at no time, each step comes when its time has passed, spread over as
// many calls as the caller makes, and off the hand clock the thread takes over again.
TEST_F(Estimate, OnAHandClockTheEstimateMovesOnlyAsTheCallerMovesTime) {
    const TextNetwork net("A--------------------------------------------------B", {"road: A B"});
    NetworkEnv env(net);
    EffectDevice device(env.pool, &env.net, true);
    device.setEffectDeviceDele(&out_);
    device.setHandClock(true);
    const auto first = matchedOn(env.road("road"), 100, 15);
    device.addPos_matchType_explore(*first, 0);
    EXPECT_EQ(1u, device.waitingFixes()) << "left to the hand clock";

    long left = 1000;
    ASSERT_TRUE(device.advance(&left));
    EXPECT_EQ(1000, left) << "a fix takes no time";
    ASSERT_EQ(1u, out_.given.size());
    // A step every 200 ms: four within 900 ms, the fifth 100 ms after them.
    left = 900;
    int steps = 0;
    while (device.advance(&left)) ++steps;
    EXPECT_EQ(4, steps);
    EXPECT_EQ(0, left);
    left = 99;
    EXPECT_FALSE(device.advance(&left));
    left = 5;
    EXPECT_TRUE(device.advance(&left));
    EXPECT_EQ(4, left);
    ASSERT_EQ(6u, out_.given.size());
    for (size_t k = 1; k < out_.given.size(); ++k)
        EXPECT_NEAR(3.0 * static_cast<double>(k), metres(out_.given.front(), out_.given[k]), 0.3) << k;

    device.addPos_matchType_explore(*matchedOn(env.road("road"), 300, 15, first.get()), 0);
    device.setHandClock(false);
    left = 1000;
    EXPECT_FALSE(device.advance(&left)) << "only on a hand clock";
    EXPECT_TRUE(pellox::test::waitFor([&] { return device.waitingFixes() == 0; })) << "the thread takes it";
    device.stop();
    EXPECT_GE(out_.given.size(), 7u);
}

}  // namespace
