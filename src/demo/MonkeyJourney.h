// A purposeful way of the random-input run from the main map to a screen deep in the app
// (a drive guided, a walk or a bus plan on its map, a place's details, an intersection, the
// sign-up and password recovery forms), one event at a time as the screens come: random
// taps seldom get through a search, a plan and its guidance. Its events go to the event
// list like any other, so that a replay sends them again.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "demo/MonkeyEvent.h"

namespace demo {

class HeadlessApp;
class MonkeyRandom;

class MonkeyJourney {
  public:
    struct Step {
        // Dwell: the drive goes on a while (guidance); Pause: the clock moves `row` ms;
        // Answer: the sheet's button titled `arg`, else its button `row`; Scroll: a drag up the screen.
        enum Do { TapName, TapText, TapRow, Enter, Return, OpenRide, TapRideStop, LongPress, Scroll, Answer, Pause,
                  Dwell };
        Step(std::string screen, Do what, std::string arg = {}, int row = 0, int section = 0)
            : screen(std::move(screen)), what(what), arg(std::move(arg)), row(row), section(section) {}
        std::string screen;  // the class on top for the step
        Do what;
        std::string arg;     // the view's name or text, the text entered
        int row;
        int section;
    };

    // A journey towards screen classes not in `reached` (a few times towards any), from the
    // main map; `place` is a name the place search finds. None when every goal was reached.
    static std::optional<MonkeyJourney> toward(const std::set<std::string>& reached, const std::string& place,
                                               MonkeyRandom& random);

    // The next event on the way; none once arrived, or lost (a screen or a view that did
    // not come in time).
    std::optional<MonkeyEvent> next(HeadlessApp& app, MonkeyRandom& random);
    const std::string& goal() const { return goal_; }
    bool arrived() const { return at_ >= steps_.size(); }

  private:
    std::string goal_;
    std::vector<Step> steps_;
    size_t at_ = 0;
    size_t furthest_ = 0;  // the most steps ever taken: a retry goes back below it
    int missed_ = 0;
};

}  // namespace demo
