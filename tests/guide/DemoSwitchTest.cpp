// Stopping the demo drive from the main thread while guidance is held in the middle of a
// step: the stop returns at once, and guidance catches up when it is free, unless the user
// has started guidance since. Starts, stops and resets during the demo drive's pauses
// return while the pause runs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "GuidanceSupport.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/route/DriveDataRoute.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/foundation/RunLoop.h"
#include "support/wait/WaitFor.h"

namespace guidetest {
namespace {

// Holds the first caller that comes through until released, at most a bound (so that a
// stop that waits for guidance fails the case instead of hanging it).
class Gate {
  public:
    void holdHere() {
        std::unique_lock<std::mutex> lock(lock_);
        if (used_) return;
        used_ = true;
        holding_ = true;
        timedOut_ = !changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
        holding_ = false;
    }
    void release() {
        std::lock_guard<std::mutex> lock(lock_);
        released_ = true;
        changed_.notify_all();
    }
    bool holding() {
        std::lock_guard<std::mutex> lock(lock_);
        return holding_;
    }
    bool timedOut() {
        std::lock_guard<std::mutex> lock(lock_);
        return timedOut_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool used_ = false;
    bool holding_ = false;
    bool released_ = false;
    bool timedOut_ = false;
};

// The guidance thread held at the first event it fires (inside its guidance step).
class HeldGuidance {
  public:
    HeldGuidance() {
        SendEvent::setEventBridge([gate = gate_](uint16_t) {
            if (!pellox::foundation::isMainThread()) gate->holdHere();
        });
    }
    ~HeldGuidance() {
        gate_->release();
        SendEvent::setEventBridge(nullptr);
    }
    Gate& gate() { return *gate_; }

  private:
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// The demo drive on the short route on the hand clock, stepped on until guidance is held at
// a gate (where each fixture below puts it).
class GatedDemoDrive : public GuidanceDrive {
  protected:
    virtual Gate& gate() = 0;
    // The route and the hand clock, the demo drive started on them at the speed.
    void startDemoDrive(int speed) {
        route_ = MakeCurrentRoute("short");
        ASSERT_TRUE(route_);
        drive_.emplace();
        holdGuidance();
        ASSERT_EQ(1, guide().StartRouteGuide());
        guide().ChangeDS(false);
        ASSERT_EQ(SimulatorGuide::kRunning, SimulatorGuide::Instance().getSimulatorStatus());
        SimulatorGuide::Instance().setSimulatorSpeed(speed);
    }
    // Puts the gate in guidance's way, once the hand clock exists.
    virtual void holdGuidance() = 0;
    // One step of the simulated drive; false when guidance neither went idle nor was held.
    bool step() {
        SimulatorGuide::Instance().tick();
        drive_->advance(SimulatorGuide::kStepMs);
        const bool ok = pellox::test::waitFor([&] { return gate().holding() || guide().waitIdle(0); });
        pellox::foundation::settleMainQueue();
        return ok;
    }
    // Steps until guidance is held at the gate (at most maxSteps).
    bool driveUntilHeld(int maxSteps) {
        for (int i = 0; i < maxSteps && !gate().holding(); ++i) {
            if (!step()) return false;
        }
        return gate().holding();
    }

    std::shared_ptr<DriveDataRoute> route_;
    std::optional<HandClockGuidance> drive_;
};

// Guidance held inside a step, at the first event it fires from its thread.
class HeldDemoDrive : public GatedDemoDrive {
  protected:
    void SetUp() override {
        GuidanceDrive::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemoDrive(60));
        ASSERT_TRUE(driveUntilHeld(3000)) << "guidance fired no event from its thread";
    }
    void TearDown() override {
        held_.reset();  // released first
        drive_.reset();
        GuidanceDrive::TearDown();
    }
    void holdGuidance() override { held_.emplace(); }
    Gate& gate() override { return held_->gate(); }

    std::optional<HeldGuidance> held_;
};

TEST_F(HeldDemoDrive, StoppingTheDemoDriveNeverWaitsForGuidanceBusyInAStep) {
    SimulatorGuide& simulator = SimulatorGuide::Instance();

    guide().ChangeDS(true);
    EXPECT_TRUE(gate().holding()) << "the stop waited for guidance";
    EXPECT_TRUE(guide().getDSIsStop());
    EXPECT_EQ(SimulatorGuide::kStopped, simulator.getSimulatorStatus());

    gate().release();
    ASSERT_TRUE(guide().waitIdle());
    EXPECT_FALSE(gate().timedOut());
    // Once free, guidance took the stop: reset, and the simulated drive still stopped.
    EXPECT_FALSE(control().getIsStartGuide());
    EXPECT_EQ(SimulatorGuide::kStopped, simulator.getSimulatorStatus());
}

TEST_F(HeldDemoDrive, GuidanceStartedRightAfterTheDemoDriveStoppedOutlivesTheStopsLateReset) {
    // Stopped, then guidance of the user's own at once, while the stop's reset still waits.
    guide().ChangeDS(true);
    ASSERT_EQ(1, guide().StartRouteGuide());
    const int32_t current = route_->m_curGuidePosIndexList[kUseKindAll].load();
    ASSERT_NE(DriveDataRoute::kNoCurrentEntry, current);
    EXPECT_TRUE(gate().holding());

    gate().release();
    ASSERT_TRUE(guide().waitIdle());
    EXPECT_FALSE(gate().timedOut());
    EXPECT_TRUE(control().getIsStartGuide()) << "the late reset ended the guidance just started";
    EXPECT_EQ(route_, control().getRouteData());
    EXPECT_EQ(current, route_->m_curGuidePosIndexList[kUseKindAll].load());
    EXPECT_EQ(SimulatorGuide::kStopped, SimulatorGuide::Instance().getSimulatorStatus());

    // It goes on guiding: a fix on the route is a step of guidance, still started.
    const std::vector<GeoLocation> nodes = RouteNodes(*route_);
    int bearing = 0;
    const GeoLocation at = PointAlong(nodes, 30, &bearing);
    const uint64_t steps = guide().guideSteps();
    ASSERT_TRUE(drive_->feed(MatchedFix(at, bearing)));
    EXPECT_GT(guide().guideSteps(), steps);
    EXPECT_TRUE(control().getIsStartGuide());
}

TEST_F(HeldDemoDrive, AStopOfGuidanceAfterTheDemoDriveStoppedTakesTheResetsPlace) {
    // The route's part of the demo drive's reset is done by the stop, before guidance is free.
    guide().ChangeDS(true);
    guide().StopGuide(0);
    EXPECT_TRUE(gate().holding());
    EXPECT_FALSE(control().getIsStartGuide());
    EXPECT_EQ(DriveDataRoute::kNoCurrentEntry, route_->m_curGuidePosIndexList[kUseKindAll].load());
    EXPECT_EQ(route_->m_AllRouteInfo.ulTotalLen, control().getRouteRestInfo().stDest.ulRestDist);

    // Guidance, once free, owes nothing more: a start now is not undone.
    gate().release();
    ASSERT_EQ(1, guide().StartRouteGuide());
    ASSERT_TRUE(guide().waitIdle());
    EXPECT_TRUE(control().getIsStartGuide());
}

// Guidance's pauses held at a gate: the pause goes on, on guidance's clock, only once the
// gate lets it go.
class HeldPause : public GatedDemoDrive {
  protected:
    void SetUp() override {
        GuidanceDrive::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemoDrive(180));
    }
    void TearDown() override {
        gate_->release();
        // Stopped while the hand clock that its pause advances still exists.
        if (!guide().getDSIsStop()) guide().ChangeDS(true);
        guide().waitIdle();
        drive_.reset();
        GuidanceDrive::TearDown();
    }
    void holdGuidance() override {
        guideclock::setSleepForTest([gate = gate_, this](uint32_t ms) {
            gate->holdHere();
            drive_->advance(ms);
        });
    }
    Gate& gate() override { return *gate_; }
    // The pause let go, guidance idle again and its events delivered.
    bool letGo() {
        gate_->release();
        const bool idle = guide().waitIdle();
        pellox::foundation::settleMainQueue();
        return idle && !gate_->timedOut();
    }

    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// What the screens may call while guidance pauses at the demo drive's arrival; each returns
// while the pause still runs.
struct CallDuringPause {
    const char* name;
    std::function<void(GuideControl&)> call;
    bool guidedAfter;  // guidance started once the pause is over
    bool nextLap;      // the car sent back to the route's start for the next lap
};

class CallDuringTheArrivalPause : public HeldPause, public ::testing::WithParamInterface<CallDuringPause> {};

TEST_P(CallDuringTheArrivalPause, ReturnsWhileThePauseRuns) {
    const CallDuringPause& c = GetParam();
    ASSERT_TRUE(driveUntilHeld(5000)) << "no pause at the arrival";
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    const float atArrival = simulator.passedDistance();
    ASSERT_GT(atArrival, 1000.0f);

    c.call(guide());
    EXPECT_TRUE(gate_->holding()) << c.name << " waited for the pause";

    ASSERT_TRUE(letGo());
    // A first fix of the next lap, if one is owed, is taken within a few steps.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(step());
    EXPECT_EQ(c.guidedAfter, control().getIsStartGuide());
    EXPECT_EQ(c.nextLap, simulator.passedDistance() < 100.0f) << "driven " << simulator.passedDistance();
}

INSTANTIATE_TEST_SUITE_P(
    DemoDrive, CallDuringTheArrivalPause,
    ::testing::Values(
        // A stop takes the place of the lap.
        CallDuringPause{"StopGuide", [](GuideControl& g) { g.StopGuide(0); }, false, false},
        // So does a start: guidance goes on from where the car is.
        CallDuringPause{"StartRouteGuide", [](GuideControl& g) { EXPECT_EQ(1, g.StartRouteGuide()); }, true, false},
        // A reset ends guidance and leaves the simulated drive its next lap.
        CallDuringPause{"ResetRouteGuideInfo",
                        [](GuideControl& g) { g.ResetRouteGuideInfo(GuideControl::kResetStop); }, false, true}),
    [](const ::testing::TestParamInfo<CallDuringPause>& info) { return std::string(info.param.name); });

TEST_F(HeldPause, AStartDuringThePauseAfterTheDemoDrivesStopReturnsAndStays) {
    ASSERT_TRUE(step());
    guide().ChangeDS(true);
    ASSERT_TRUE(pellox::test::waitFor([&] { return gate_->holding(); })) << "no pause after the stop";
    EXPECT_FALSE(control().getIsStartGuide()) << "the stop's reset";

    ASSERT_EQ(1, guide().StartRouteGuide());
    EXPECT_TRUE(gate_->holding()) << "the start waited for the pause";

    ASSERT_TRUE(letGo());
    EXPECT_TRUE(control().getIsStartGuide()) << "the pause's end undid the start";
}

// Starts and stops on the main thread while guidance steps through fixes on its own thread,
// neither waiting for the other: each has guidance's state to itself in turn (a stop once
// reset the spoken points' list while a step was adding to it).
TEST_F(GuidanceDrive, StartsAndStopsTakeTurnsWithTheStepsOfGuidance) {
    const std::shared_ptr<DriveDataRoute> route = MakeCurrentRoute("short");
    ASSERT_TRUE(route);
    HandClockGuidance drive;
    const std::vector<GeoLocation> nodes = RouteNodes(*route);
    ASSERT_EQ(1, guide().StartRouteGuide());
    const uint64_t steps = guide().guideSteps();
    for (int i = 0; i < 300; ++i) {
        int bearing = 0;
        const GeoLocation at = PointAlong(nodes, 5.0 * i, &bearing);
        guide().onLocationChanged(MatchedFix(at, bearing));  // a step, not waited for
        if (i % 3 == 2) {
            guide().StopGuide(0);
        } else {
            guide().StartRouteGuide();
        }
    }
    ASSERT_TRUE(guide().waitIdle());
    pellox::foundation::settleMainQueue();
    EXPECT_GT(guide().guideSteps(), steps) << "guidance took no step meanwhile";
}

}  // namespace
}  // namespace guidetest
