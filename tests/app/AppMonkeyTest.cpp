// The random-input run over the whole app (pellox_monkey) against a reference server of its
// own: every event is sent without a crash, a hang or a sanitizer's report, and the menus
// and its journeys lead it to most of the app's screens. The default run is split into
// runs of their own seeds, side by side (a CTest shard each), whose screens reached are
// summed up after them. A few thousand events in the address-sanitizer build, fewer under
// the thread sanitizer; PELLOX_MONKEY_EVENTS (shared among the runs) and PELLOX_MONKEY_SEED
// (the first run's, the others' next to it) run it longer, with other seeds. A failed run
// keeps its event list (the seed first) in the test output, and its output names the seed
// and the last events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "demo/SanitizerBuild.h"

namespace fs = std::filesystem;

namespace {

// The main loop answers within the bound; the thread sanitizer slows every thread several
// times over what the address sanitizer does.
#if defined(PELLOX_UNDER_TSAN)
constexpr int kEvents = 150;
constexpr int kHangMs = 30000;
#else
constexpr int kEvents = 2000;
constexpr int kHangMs = 10000;
#endif
constexpr uint64_t kSeeds[] = {20240611, 20261216, 31337};
constexpr size_t kRuns = std::size(kSeeds);
// Registered screen classes the default runs reach together at the least: the menus and
// what they open, the results of searches for the sample city's names, the logged-in
// user's screens, and the journeys' guidance, routes, details and account forms. A run
// waits for what each event hands the app's threads and drives on the interface clock, so
// its seed decides what it reaches, not the machine's load: 57 of 67, on an idle machine as
// on two loaded cores. A change to the screens sends the runs other ways; without the
// journeys it was 34 to 40.
constexpr size_t kScreensAtLeast = 44;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path runFolder(size_t run) {
    return fs::path(env("PELLOX_MONKEY_OUTPUT")) / ("run" + std::to_string(run));
}

bool defaultRun() { return env("PELLOX_MONKEY_EVENTS").empty() && kEvents >= 2000; }

class AppMonkey : public testing::TestWithParam<size_t> {};

TEST_P(AppMonkey, RandomInputAcrossTheAppNeitherCrashesNorHangs) {
    for (const char* variable : {"PELLOX_MONKEY", "PELLOX_REFSERVER_DIR", "PELLOX_SAMPLECITY", "PELLOX_BUNDLE",
                                 "PELLOX_MONKEY_OUTPUT"})
        ASSERT_FALSE(env(variable).empty()) << variable;
    const size_t index = GetParam();
    const uint64_t events = (env("PELLOX_MONKEY_EVENTS").empty() ? kEvents : std::stoull(env("PELLOX_MONKEY_EVENTS")));
    const uint64_t seed = env("PELLOX_MONKEY_SEED").empty() ? kSeeds[index] : std::stoull(env("PELLOX_MONKEY_SEED")) + index;
    const fs::path out = runFolder(index);
    std::error_code ec;
    fs::remove(out / "screens.json", ec);  // a run that fails counts no screens from an earlier one
    // The run's own seed and share of the events, not the variables' (which the program reads first).
    const ProgramRun run = runProgram("PELLOX_MONKEY_SEED= PELLOX_MONKEY_EVENTS= '" + env("PELLOX_MONKEY") +
                                      "' --bundle '" + env("PELLOX_BUNDLE") + "' --server '" +
                                      env("PELLOX_REFSERVER_DIR") + "' --traces '" + env("PELLOX_SAMPLECITY") +
                                      "/traces' --out '" + out.string() + "' --seed " + std::to_string(seed) +
                                      " --events " + std::to_string((events + kRuns - 1) / kRuns) + " --hang-ms " +
                                      std::to_string(kHangMs));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(", no crash, no hang"), std::string::npos) << run.output;
    std::smatch reached;
    ASSERT_TRUE(std::regex_search(run.output, reached, std::regex("screens reached \\(([0-9]+)\\)"))) << run.output;
    const size_t summary = run.output.find("monkey: the main loop answered");
    std::cout << run.output.substr(summary == std::string::npos ? reached.position(0) : summary) << std::endl;
    // The app's copy and data folder go; the event list and the screens reached stay beside the output.
    fs::remove_all(out / "run", ec);
    fs::remove_all(out / "audio", ec);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AppMonkey, testing::Range<size_t>(0, kRuns));

// After the runs (test_app_monkey.screens): the registered screen classes that none of
// them reached.
TEST(AppMonkeyScreens, TheRunsTogetherReachMostOfTheApp) {
    if (env("PELLOX_MONKEY_SCREENS").empty()) GTEST_SKIP() << "summed up after the runs, by test_app_monkey.screens";
    if (!defaultRun()) GTEST_SKIP() << "the floor holds for the default runs only";
    size_t registered = 0;
    std::set<std::string> missed;
    for (size_t r = 0; r < kRuns; ++r) {
        std::ifstream in(runFolder(r) / "screens.json");
        ASSERT_TRUE(in) << "no screens reached by run " << r << " in " << runFolder(r);
        const nlohmann::json screens = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(screens.is_object() && screens["registered"].is_array() && screens["notReached"].is_array())
            << runFolder(r);
        registered = screens["registered"].size();
        const std::set<std::string> notReached = screens["notReached"].get<std::set<std::string>>();
        if (r == 0) {
            missed = notReached;
        } else {
            std::erase_if(missed, [&](const std::string& name) { return !notReached.count(name); });
        }
    }
    std::string names;
    for (const std::string& name : missed) names += (names.empty() ? "" : ", ") + name;
    std::cout << "registered screens reached: " << registered - missed.size() << " of " << registered
              << "; not reached (" << missed.size() << "): " << (names.empty() ? "(none)" : names) << std::endl;
    EXPECT_GE(registered - missed.size(), kScreensAtLeast);
}

}  // namespace
