// The tour of the app against a running reference server: a copy of the bundle configured
// for the server, the sample city's GPS logs, and the tour's pictures, contact sheet,
// timeline and prompts in OUT_DIR. --replay: the drive guided along the tour's GPS log;
// --tall: on the tall screen.
// Exits 0 only when every step worked.
//
//   pellox_tour --bundle BUILD/Pellox.app --server SERVER_DIR --traces BUILD/samplecity/traces --out OUT_DIR [--replay] [--tall]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "RefServerControl.h"
#include "app/AppScreens.h"
#include "demo/AppTour.h"
#include "demo/DemoPictureCode.h"
#include "demo/DemoSteps.h"
#include "platform/foundation/Paths.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const std::string bundle = demo::argument(argc, argv, "--bundle");
    const std::string serverDir = demo::argument(argc, argv, "--server");
    const std::string traces = demo::argument(argc, argv, "--traces");
    const fs::path out = demo::argument(argc, argv, "--out");
    if (bundle.empty() || serverDir.empty() || traces.empty() || out.empty()) {
        std::fprintf(stderr,
                     "usage: %s --bundle BUILD/Pellox.app --server SERVER_DIR --traces TRACES_DIR --out OUT_DIR "
                     "[--replay] [--tall]\n",
                     argv[0]);
        return 2;
    }
    RefServerControl server(serverDir);
    if (!demo::step("Reference server found", server.ready(),
                    "127.0.0.1 port " + std::to_string(server.port("rrp"))))
        return 1;
    // The app's data folder lies beside its bundle: a fresh one makes this its first launch.
    const fs::path appBundle = out / "run" / "Pellox.app";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(appBundle.parent_path(), ec);
    fs::copy(bundle, appBundle, fs::copy_options::recursive, ec);
    if (!ec)
        fs::copy_file(server.clientConfig(), appBundle / "PelloxConfig", fs::copy_options::overwrite_existing, ec);
    if (!demo::step("Bundle copied and configured for the server", !ec, ec ? ec.message() : appBundle.string()))
        return 1;
    pellox::foundation::setBundlePath(appBundle.string());
    App_RegisterScreens();

    AppTour tour({out, appBundle, traces, demo::flag(argc, argv, "--replay"), demo::flag(argc, argv, "--tall"),
                  [&server](bool on) { return server.hold(on); },
                  [&server](long stamp) { return demo::pictureCodeOf(server, stamp); }});
    const bool all = tour.run();
    demo::say(all ? "Tour finished: every step worked." : "Tour failed at " + tour.failure());
    return all ? 0 : 1;
}
