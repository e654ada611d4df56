// Drives on routes that the reference server plans on the sample city, through the drive
// screens. Guidance runs on a hand clock: each step moves the car on (100 ms of the
// simulated drive, or one fix of a log and its matching step), waits for guidance to be
// idle and delivers its events, so every check is a condition met at some step, whatever
// the machine's load.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "GuidanceSupport.h"
#include "RouteServerCase.h"
#include "engine/geo/SysFlags.h"
#include "platform/ui/NavigationController.h"

namespace pellox::ui {
class Button;
}

namespace screenserver {

// A file of the sample city ("traces/city.nmea"); empty without the city.
std::string sampleCity(const char* file);

// The drive demo's log that turns off its route once, about a third of the way, and its
// route's ends.
inline constexpr const char* kDetourLog = "traces/demo_detour.nmea";
struct DetourLog {
    bool valid = false;
    GeoLocation start, dest;
    size_t leavesAfter = 0;  // fixes up to the one that passes the junction where the log turns off
};
DetourLog detourLog();

class DriveServerCase : public RouteServerCase {
  protected:
    // Guidance starts once matching has had this many of a log's fixes.
    static constexpr size_t kFixesBeforeGuidance = 5;

    void SetUp() override;
    void registerScreens() override;
    void TearDown() override;

    // [main, guidance]: real guidance started from the route overview, on the hand clock.
    void startGuidance();
    // Fixes taken, their matching steps, what these asked of route matching, guidance
    // and any route asked of the server: all done.
    static bool chainIdle();
    // A log of the sample city, a fix a second on the UI clock, through the location
    // provider to matching, and guidance on the hand clock, until `done` holds or the
    // log ends; each fix is taken through the whole chain before the next, then `each`
    // runs. Guidance starts (`start`) once matching has had a few of the log's fixes to
    // leave where the last case's drive ended, as a phone has a position before it guides.
    // Whether `done` holds once all of it is through. The receiver ends with it, and what is
    // left of matching's estimate runs out through the chain before matching goes back to
    // the real clock: no position comes after it. Look at what needs a position in `each`.
    bool replayLog(const char* log, const std::function<void()>& start, const std::function<bool()>& done,
                   const std::function<void()>& each = {});

    pellox::ui::Button& button(const char* name);
    // Whether the named button's background (normal state) is the picture, pixel for pixel.
    bool shows(const char* name, const char* picture);
    // The overview button as in the overview (or outside it), greyed while a route is being
    // calculated: the mode shows either way.
    void expectOverviewButton(bool overview);
    // The map follows the car, heading up at the guidance scale, the overview button as
    // outside the overview.
    void expectFollowing(const std::string& when);
    std::string label(const char* name);
    // Whether the manoeuvre panel shows the icon of the type.
    bool panelShowsIcon(int type);
    // Whether the manoeuvre panel shows the icon of guidance's manoeuvre code.
    bool panelShowsManoeuvre();
    // Whether the server holds a request of the route channel unanswered.
    static bool routeRequestHeld();
    template <class T>
    T* top() {
        return dynamic_cast<T*>(navi_->topViewController());
    }

    std::optional<guidetest::HandClockGuidance> drive_;
    size_t fixes_ = 0;  // of the last log replayed
    // While set, a route request that the server holds counts as at rest when a log is
    // replayed (the case holds the route channel).
    bool routeMayBeHeld_ = false;
};

// A case of Base on the 480-point screen or the tall one, as tall() says.
template <class Base, class Param>
class OnBothHeights : public Base, public ::testing::WithParamInterface<Param> {
  protected:
    virtual bool tall() const = 0;
    void SetUp() override {
        Base::SetUp();
        if (!tall()) return;
        this->navi_.reset();
        this->h.reset();
        Sys_SetIPhone5(true);
        this->h.emplace(pellox::test::UiHarness::Options{.tall = true});
    }
    void TearDown() override {
        Base::TearDown();
        Sys_SetIPhone5(false);
    }
};

}  // namespace screenserver
