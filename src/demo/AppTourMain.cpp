// The tour of the app against a running reference server: a copy of the bundle configured
// for the server, the sample city's GPS logs, and the tour's pictures, contact sheet,
// timeline and prompts in OUT_DIR. --replay: the drive guided along the tour's GPS log;
// --tall: on the tall screen; --steps FIRST-LAST (or FIRST-): only those steps shown, the
// earlier ones run without their pictures for the state they leave.
// Exits 0 only when every step worked.
//
//   pellox_tour --bundle BUILD/Pellox.app --server SERVER_DIR --traces BUILD/samplecity/traces --out OUT_DIR [--replay] [--tall] [--steps FIRST-LAST]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "RefServerControl.h"
#include "demo/AppTour.h"
#include "demo/DemoPictureCode.h"
#include "demo/DemoSteps.h"
#include "demo/HeadlessApp.h"
#include "platform/foundation/QuitSignals.h"

namespace fs = std::filesystem;

namespace {

// "3-5", "3-" (to the end) or "3": a range of steps from 1 on.
bool stepRange(const std::string& text, int* first, int* last) {
    const size_t dash = text.find('-');
    const std::string from = text.substr(0, dash), to = dash == std::string::npos ? from : text.substr(dash + 1);
    const auto number = [](const std::string& digits, int* value) {
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *value = std::stoi(digits);
        return *value >= 1;
    };
    if (!number(from, first)) return false;
    if (to.empty() && dash != std::string::npos) return true;
    return number(to, last) && *last >= *first;
}

}  // namespace

int main(int argc, char** argv) {
    pellox::foundation::catchQuitSignals();
    const std::string bundle = demo::argument(argc, argv, "--bundle");
    const std::string serverDir = demo::argument(argc, argv, "--server");
    const std::string traces = demo::argument(argc, argv, "--traces");
    const fs::path out = demo::argument(argc, argv, "--out");
    int firstStep = 1, lastStep = AppTour::kLastStep;
    const std::string steps = demo::argument(argc, argv, "--steps");
    if (bundle.empty() || serverDir.empty() || traces.empty() || out.empty() ||
        (!steps.empty() && !stepRange(steps, &firstStep, &lastStep))) {
        std::fprintf(stderr,
                     "usage: %s --bundle BUILD/Pellox.app --server SERVER_DIR --traces TRACES_DIR --out OUT_DIR "
                     "[--replay] [--tall] [--steps FIRST-LAST]\n",
                     argv[0]);
        return 2;
    }
    RefServerControl server(serverDir);
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::path appBundle;
    if (!demo::prepareOnServer(server, bundle, out / "run", &appBundle)) return 1;

    AppTour tour({out, appBundle, traces, demo::flag(argc, argv, "--replay"), demo::flag(argc, argv, "--tall"),
                  firstStep, lastStep, [&server](bool on) { return server.hold(on); },
                  [&server](long stamp) { return demo::pictureCodeOf(server, stamp); }});
    const bool all = tour.run();
    demo::say(all ? "Tour finished: every step worked." : "Tour failed at " + tour.failure());
    return all ? 0 : 1;
}
