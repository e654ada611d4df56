// The random-input run: the real app started headless against a reference server, then
// driven by events drawn from a seeded generator (taps on what is on screen and beside it,
// drags, flings, long presses, pinches, typing, return and backspace, alerts answered,
// the back button, rotations, background and foreground, the clock moved, the app's
// threads waited for), the main loop settled after each. To go across the whole app it
// taps what it has not yet tapped on a screen first, types the sample city's names into
// searches and sends them, logs in with an account it signs up at the start, and now and
// then goes its way from the main map to a deep screen it has not reached (MonkeyJourney).
// Each event goes to the event list (flushed) before it is sent; a
// watch prints the seed and the last events when the process dies or the main loop stops
// answering. Screens reached are counted against those the app registers.
//
// A seed replays the same choices as long as the screens offer the same views: each event
// waits for what it handed the app's threads, and the drive moves with the interface clock
// (MonkeyRest), so that a run goes the same way on an idle machine and a loaded one. The
// event list replays the very inputs sent.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo/MonkeyAccount.h"
#include "demo/MonkeyEvent.h"
#include "demo/MonkeyJourney.h"
#include "demo/MonkeyRandom.h"
#include "demo/MonkeyRest.h"
#include "demo/MonkeyWords.h"

namespace demo {

class HeadlessApp;
class MonkeyWatch;

class Monkey {
  public:
    struct Options {
        uint64_t seed = 1;
        int64_t events = 1000;
        std::filesystem::path bundle;  // configured for the server
        std::filesystem::path traces;  // the sample city's GPS logs; its data lies one folder up
        std::filesystem::path out;     // the event list, prompts
        std::filesystem::path replay;  // an event list to send instead of drawn events
        int hangMs = 10000;
        // The code of the sign-up picture the server drew for a time stamp; none: no account.
        std::function<std::string(long)> pictureCode;
    };

    explicit Monkey(Options options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Launches the app and sends the events; false (with failure()) when the app did not
    // come up or the event list cannot be read or written. A fault of the app ends the
    // process through the sanitizer or the watch.
    bool run();
    const std::string& failure() const { return failure_; }
    int64_t sent() const { return sent_; }
    // Screen classes seen on top, and the registered ones never seen.
    const std::set<std::string>& reached() const { return reached_; }
    std::vector<std::string> notReached() const;

  private:
    struct Target;
    bool launch();
    bool send(const MonkeyEvent& event);
    MonkeyEvent choose();
    std::vector<Target> targets();
    const Target& novel(const std::vector<Target>& targets);
    std::string keyOf(const Target& target) const;
    std::optional<pellox::ui::Point> backPoint();
    pellox::ui::Point anywhere();
    pellox::ui::Point inside(const Target& target);
    pellox::ui::Point beside(const Target& target);
    std::string text();
    std::string fieldText();
    bool plan(const std::vector<Target>& targets);
    std::optional<MonkeyEvent> journeyOn();
    // Until the app is at rest (MonkeyRest), and the window laid out.
    void rest();
    void observe();
    bool fail(const std::string& what);

    Options o_;
    MonkeyRandom random_;
    std::unique_ptr<HeadlessApp> app_;
    std::unique_ptr<MonkeyWatch> watch_;
    std::optional<MonkeyRest> rest_;  // once the app is up
    std::ofstream list_;
    int64_t sent_ = 0;
    std::string failure_;
    std::vector<std::string> placeWords_;  // the tour's place and destination
    MonkeyWords words_;
    std::optional<MonkeyAccount> account_;
    // Taps drawn on each screen class, by what was tapped: what is new is tapped first.
    std::map<std::string, std::map<std::string, int>> tapped_;
    std::optional<MonkeyJourney> journey_;  // on its way to a deep screen
    std::deque<MonkeyEvent> planned_;  // what a person does in a row: fills a form, sends a search
    bool returnNext_ = false;  // a search typed: its return key next, as a person would
    bool waitNext_ = false;    // a search or a login sent: its answer waited for next
    std::set<std::string> reached_;
    std::set<std::string> registeredReached_;
    std::string topClass_;
    int64_t onTopSince_ = 0;
    int homing_ = 0;  // back buttons still to press on the way to the main map
};

}  // namespace demo
