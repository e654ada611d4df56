// The random-input run against a running reference server: a copy of the bundle configured
// for the server, the sample city's GPS logs (its names one folder up), and OUT_DIR for the event list (events.jsonl,
// the seed first) and the spoken prompts. PELLOX_MONKEY_SEED and PELLOX_MONKEY_EVENTS, when
// set, take the place of --seed and --events; --replay sends the events of a list instead.
// Exits 0 when every event was sent without a crash, a hang or a sanitizer's report, and
// prints the screens reached and those never reached; OUT_DIR/screens.json lists the
// registered screen classes and those not reached, for runs side by side to be summed up.
//
//   pellox_monkey --bundle BUILD/Pellox.app --server SERVER_DIR --traces BUILD/samplecity/traces --out OUT_DIR [--seed S] [--events N] [--replay EVENTS.jsonl] [--hang-ms MS]
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RefServerControl.h"
#include "demo/DemoPictureCode.h"
#include "demo/DemoSteps.h"
#include "demo/HeadlessApp.h"
#include "demo/Monkey.h"
#include "platform/foundation/QuitSignals.h"
#include "screens/framework/CellFactory.h"

namespace fs = std::filesystem;

namespace {

// The number in the variable, else in the option, else the default; false when not a number.
bool number(int argc, char** argv, const char* variable, const char* option, uint64_t* value) {
    const char* set = std::getenv(variable);
    const std::string text = set && *set ? set : demo::argument(argc, argv, option);
    if (text.empty()) return true;
    if (text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stoull(text);
    return true;
}

std::string joined(const auto& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(none)" : out;
}

}  // namespace

int main(int argc, char** argv) {
    pellox::foundation::catchQuitSignals();
    const std::string bundle = demo::argument(argc, argv, "--bundle");
    const std::string serverDir = demo::argument(argc, argv, "--server");
    const std::string traces = demo::argument(argc, argv, "--traces");
    const fs::path out = demo::argument(argc, argv, "--out");
    uint64_t seed = 1, events = 1000, hangMs = 10000;
    if (bundle.empty() || serverDir.empty() || traces.empty() || out.empty() ||
        !number(argc, argv, "PELLOX_MONKEY_SEED", "--seed", &seed) ||
        !number(argc, argv, "PELLOX_MONKEY_EVENTS", "--events", &events) ||
        !number(argc, argv, "PELLOX_MONKEY_HANG_MS", "--hang-ms", &hangMs) || hangMs == 0 || hangMs > 3600000) {
        std::fprintf(stderr,
                     "usage: %s --bundle BUILD/Pellox.app --server SERVER_DIR --traces TRACES_DIR --out OUT_DIR "
                     "[--seed S] [--events N] [--replay EVENTS.jsonl] [--hang-ms MS]\n",
                     argv[0]);
        return 2;
    }
    // A session of its own on the server: runs side by side sign up (one picture code a
    // second), search and plan apart.
    const RefServerControl server = RefServerControl::sessionIn(serverDir);
    if (!server.ready()) {
        std::fprintf(stderr, "no session on the reference server in %s\n", serverDir.c_str());
        return 1;
    }
    fs::path appBundle;
    if (!demo::prepareOnServer(server, bundle, out / "run", &appBundle)) return 1;

    const fs::path replay = demo::argument(argc, argv, "--replay");
    demo::say("monkey: seed " + std::to_string(seed) + ", " +
              (replay.empty() ? std::to_string(events) + " events" : "the events of " + replay.string()) +
              ", event list " + (out / "events.jsonl").string());
    demo::Monkey monkey({seed, static_cast<int64_t>(events), appBundle, traces, out, replay, static_cast<int>(hangMs),
                         [&server](long stamp) { return demo::pictureCodeOf(server, stamp); }});
    const bool ran = monkey.run();
    if (pellox::foundation::quitRequested()) {
        demo::say("monkey: stopped by a signal after " + std::to_string(monkey.sent()) + " events");
        return 0;  // the app closed through its way out on the way here
    }
    demo::say("monkey: " + std::to_string(monkey.sent()) + " events sent" +
              (ran ? ", no crash, no hang" : "; stopped: " + monkey.failure()));
    demo::say("monkey: screens reached (" + std::to_string(monkey.reached().size()) + "): " + joined(monkey.reached()));
    const auto missed = monkey.notReached();
    demo::say("monkey: registered screens not reached (" + std::to_string(missed.size()) + "): " + joined(missed));
    std::ofstream screens(out / "screens.json");
    screens << nlohmann::json{{"registered", CellFactory::Instance().names()}, {"notReached", missed}}.dump() << std::endl;
    if (!screens) {
        demo::say("monkey: cannot write " + (out / "screens.json").string());
        return 1;
    }
    return ran ? 0 : 1;
}
