#include "platform/life/WayOut.h"

#include <algorithm>
#include <atomic>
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
};

struct Registry {
    std::mutex lock;  // guards steps; never held while a step runs
    std::vector<Step> steps;
    std::recursive_mutex running;  // one way out at a time; a step that asks again finds it begun
    std::atomic<bool> begun{false};
};

// Never destroyed: exit may run the way out after the statics went.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

void atExit() {
    if (!wayOutBegun()) runWayOut();
}

}  // namespace

void atWayOut(Stage stage, const std::string& name, std::function<void()> step) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (std::any_of(r.steps.begin(), r.steps.end(), [&](const Step& s) { return s.name == name; })) return;
    r.steps.push_back({stage, name, std::move(step)});
    runAtExitFromHere();
}

void runAtExitFromHere() { std::atexit(atExit); }

std::vector<std::string> runWayOut() {
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> one(r.running);
    if (!r.begun.exchange(true)) {
        std::vector<Step> steps;
        {
            std::lock_guard<std::mutex> g(r.lock);
            steps = r.steps;
        }
        // Registration order within a stage.
        std::stable_sort(steps.begin(), steps.end(),
                         [](const Step& a, const Step& b) { return a.stage < b.stage; });
        for (const Step& step : steps) step.run();
    }
    std::vector<std::string> left = runningThreads();
    for (const std::string& name : left)
        std::fprintf(stderr, "[WayOut] a thread still runs after the way out: %s\n", name.c_str());
    return left;
}

bool wayOutBegun() { return registry().begun.load(); }

void startAgain() { registry().begun.store(false); }

}  // namespace pellox::life
