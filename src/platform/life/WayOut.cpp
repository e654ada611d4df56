#include "platform/life/WayOut.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/life/Threads.h"

namespace pellox::life {
namespace {

struct Step {
    Stage stage;
    std::string name;
    std::function<void()> run;
    uint64_t ranIn = 0;  // the way out that ran it last
};

struct Registry {
    std::mutex lock;  // guards steps and wayOuts; never held while a step runs
    std::vector<Step> steps;
    uint64_t wayOuts = 0;
    std::recursive_mutex running;  // one way out at a time; a step that asks again finds it begun
    std::atomic<bool> begun{false};
};

// Never destroyed: exit may run the way out after the statics went.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::function<void()> nextStep(Registry& r, uint64_t wayOut) {
    std::lock_guard<std::mutex> g(r.lock);
    Step* next = nullptr;
    for (Step& step : r.steps)
        if (step.ranIn != wayOut && (!next || step.stage < next->stage)) next = &step;
    if (!next) return nullptr;
    next->ranIn = wayOut;
    if (!next->run) return [] {};  // an empty step must not end the way out
    return next->run;
}

void atExit() {
    if (!wayOutBegun()) runWayOut();
}

}  // namespace

void atWayOut(Stage stage, const std::string& name, std::function<void()> step) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (std::any_of(r.steps.begin(), r.steps.end(), [&](const Step& s) { return s.name == name; })) return;
    r.steps.push_back({stage, name, std::move(step), 0});
    runAtExitFromHere();
}

void runAtExitFromHere() {
    std::atexit(atExit);
}

std::vector<std::string> runWayOut() {
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> one(r.running);
    if (!r.begun.exchange(true)) {
        uint64_t wayOut = 0;
        {
            std::lock_guard<std::mutex> g(r.lock);
            wayOut = ++r.wayOuts;
        }
        // The earliest step not yet run, in registration order within a stage, picked anew
        // after each one: a service first made while the way out runs (a step under way ends
        // a pass that makes it) registers its step then, and that step runs too, at once
        // when its stage has passed.
        while (std::function<void()> next = nextStep(r, wayOut)) next();
    }
    std::vector<std::string> left = runningThreads();
    for (const std::string& name : left)
        std::fprintf(stderr, "[WayOut] a thread still runs after the way out: %s\n", name.c_str());
    return left;
}

bool wayOutBegun() {
    return registry().begun.load();
}

void startAgain() {
    registry().begun.store(false);
}

}  // namespace pellox::life
