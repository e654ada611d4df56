// The random-input run over the whole app (pellox_monkey) against a reference server of its
// own: every event is sent without a crash, a hang or a sanitizer's report, and the menus
// lead it to most of the app's screens. A few thousand events in the address-sanitizer
// build, fewer under the thread sanitizer; PELLOX_MONKEY_EVENTS and PELLOX_MONKEY_SEED run it
// longer, with another seed. A failed run keeps its event list (the seed first) in the
// test output, and its output names the seed and the last events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// The main loop answers within the bound; the thread sanitizer slows every thread several
// times over what the address sanitizer does.
#if defined(__SANITIZE_THREAD__)
constexpr int kEvents = 150;
constexpr int kHangMs = 30000;
#else
constexpr int kEvents = 2000;
constexpr int kHangMs = 10000;
#endif
constexpr int kSeed = 20240611;
// Screens the default run reaches at the least: the menus and what they open, the results
// of searches for the sample city's names, the logged-in user's screens.
constexpr int kScreensAtLeast = 25;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(AppMonkey, RandomInputAcrossTheAppNeitherCrashesNorHangs) {
    for (const char* variable : {"PELLOX_MONKEY", "PELLOX_REFSERVER_DIR", "PELLOX_SAMPLECITY", "PELLOX_BUNDLE",
                                 "PELLOX_MONKEY_OUTPUT"})
        ASSERT_FALSE(env(variable).empty()) << variable;
    const fs::path out = fs::path(env("PELLOX_MONKEY_OUTPUT")) / "run";
    const ProgramRun run = runProgram("'" + env("PELLOX_MONKEY") + "' --bundle '" + env("PELLOX_BUNDLE") +
                                      "' --server '" + env("PELLOX_REFSERVER_DIR") + "' --traces '" +
                                      env("PELLOX_SAMPLECITY") + "/traces' --out '" + out.string() + "' --seed " +
                                      std::to_string(kSeed) + " --events " + std::to_string(kEvents) +
                                      " --hang-ms " + std::to_string(kHangMs));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(", no crash, no hang"), std::string::npos) << run.output;
    std::smatch reached;
    ASSERT_TRUE(std::regex_search(run.output, reached, std::regex("screens reached \\(([0-9]+)\\)"))) << run.output;
    const size_t summary = run.output.find("monkey: the main loop answered");
    std::cout << run.output.substr(summary == std::string::npos ? reached.position(0) : summary) << std::endl;
    if (env("PELLOX_MONKEY_EVENTS").empty() && kEvents >= 2000) {
        EXPECT_GE(std::stoi(reached[1]), kScreensAtLeast) << run.output;
    }
    // The app's copy and data folder go; the event list stays beside the output.
    std::error_code ec;
    fs::remove_all(out / "run", ec);
    fs::remove_all(out / "audio", ec);
}

}  // namespace
