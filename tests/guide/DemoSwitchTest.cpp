// Stopping the demo drive from the main thread while guidance is held in the middle of a
// step: the stop returns at once, and guidance catches up when it is free, unless the user
// has started guidance since.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "GuidanceSupport.h"
#include "guide/events/SendEvent.h"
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

// The demo drive on the short route, started and driven until guidance is held inside a
// step.
class HeldDemoDrive : public GuidanceDrive {
  protected:
    void SetUp() override {
        GuidanceDrive::SetUp();
        route_ = MakeCurrentRoute("short");
        ASSERT_TRUE(route_);
        drive_.emplace();
        held_.emplace();
        ASSERT_EQ(1, guide().StartRouteGuide());
        guide().ChangeDS(false);
        SimulatorGuide& simulator = SimulatorGuide::Instance();
        ASSERT_EQ(SimulatorGuide::kRunning, simulator.getSimulatorStatus());
        simulator.setSimulatorSpeed(60);
        for (int i = 0; i < 3000 && !gate().holding(); ++i) {
            simulator.tick();
            drive_->advance(SimulatorGuide::kStepMs);
            ASSERT_TRUE(pellox::test::waitFor([&] { return gate().holding() || guide().waitIdle(0); }));
            pellox::foundation::settleMainQueue();
        }
        ASSERT_TRUE(gate().holding()) << "guidance fired no event from its thread";
    }
    void TearDown() override {
        held_.reset();  // released first
        drive_.reset();
        GuidanceDrive::TearDown();
    }
    Gate& gate() { return held_->gate(); }

    std::shared_ptr<DriveDataRoute> route_;
    std::optional<HandClockGuidance> drive_;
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
