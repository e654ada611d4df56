// What the drive demo and the app's tour watch of a drive: the drive's own clock that
// guidance reads (a pause of guidance moves it on, once the prompts queued before it are
// spoken), guidance's events as its delegates get them on the main thread, the current
// guide point, and guidance's prompts as timeline lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "guide/events/RGProtocol.h"

class DemoPrompts;
class DriveTimeline;

namespace demo {

int64_t driveClockMs();
void moveDriveClock(int64_t ms);
// Guidance reads the drive's clock, counted from the epoch; null hooks restore real time.
void useDriveClock(int64_t epochSeconds);
void leaveDriveClock();

// Waits until the prompts asked for are spoken (bounded), so that each is heard where it
// was due before the car moves on.
void waitSpoken();

class DriveEvents : public RGProtocol {
  public:
    std::deque<uint16_t> pending;

    int dealCalcRouteFinish() override;
    int dealCalcRouteFail() override;
    int dealCalcRouteNetFail() override;
    int dealRerouteSuccess() override;
    int dealReCalcRouteFail() override;
    int dealGuideArrive() override;
    int dealRGMatchStatus() override;

  private:
    int note(uint16_t id);
};

// The timeline's name of a guidance event.
const char* driveEventName(uint16_t id);

// The car's distance along the route to the camera whose warning guidance holds, if one.
std::optional<int64_t> metresToWarnedCamera();

// The current guide point of every kind, -1 without one.
int currentGuidePoint();

// Guidance's prompts asked for or withdrawn since the last call, as timeline lines with
// the car's distance to their guide point and camera. Guidance is idle.
class PromptNotes {
  public:
    void note(DemoPrompts& prompts, DriveTimeline& timeline);
    size_t withdrawn() const { return withdrawn_; }

  private:
    size_t withdrawn_ = 0;
};

}  // namespace demo
