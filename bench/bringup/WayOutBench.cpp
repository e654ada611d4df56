// The app's way out, as a user ends it (SIGTERM, which takes the same step as the window's
// close): from the signal to the exit of the process, the stores closed, on an install whose
// main map shows a full frame, against the reference server.
//   - nothing in flight: a returning user, the start-up's requests answered;
//   - a sync in flight: a signed-in user whose favourite's upload the server holds, so that
//     the way out stops it (the network stopped, the sync worker joined);
//   - a renewal in flight: the start-up renewal of a signed-in user, answered a set delay
//     late, which the way out lets end: about that delay more than with nothing in flight.
// Goal: under 500 ms with nothing in flight on an idle machine. The child runs the app as its
// entry does (Application::run and the delegate's way out), offscreen.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "AppBringUp.h"
#include "Launches.h"
#include "RefServerControl.h"
#include "RefServerFixture.h"
#include "Smoke.h"
#include "app/AppScreens.h"
#include "app/DataFolderLock.h"
#include "app/TarvaneAppDelegate.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Application.h"

extern char** environ;

namespace benchapp {

namespace {

namespace fs = std::filesystem;
using benchlaunch::Clock;
using benchlaunch::msSince;

constexpr int kUpBoundMs = 60000;
// The start-up's requests to a server on this machine are answered within milliseconds.
constexpr auto kSettle = std::chrono::milliseconds(1500);
constexpr const char* kHeldUpload = "/favorites/add_batch.json";
constexpr const char* kRenewal = "refresh_token";
constexpr int kRenewalDelayMs = 1000;

// The app, telling its parent once the main map shows a full frame.
class ReadyApp : public TarvaneAppDelegate {
  public:
    bool application_didFinishLaunchingWithOptions() override {
        const bool launched = TarvaneAppDelegate::application_didFinishLaunchingWithOptions();
        watch_ = pellox::foundation::Timer::scheduledTimer(0.01, true, [this] {
            if (!mainMapOnStack(*this) || !fullMapFrameShown()) return;
            watch_.invalidate();
            std::printf("ready\n");
            std::fflush(stdout);
        });
        return launched;
    }
    void applicationWillTerminate() override {
        watch_.invalidate();
        TarvaneAppDelegate::applicationWillTerminate();
    }

  private:
    pellox::foundation::Timer watch_;
};

class Server {
  public:
    Server()
        : folder_(benchlaunch::workFolder() / "server"),
          fixture_(std::make_unique<RefServerFixture>(folder_.string(), PELLOX_BENCH_SAMPLECITY)) {
        if (!fixture_->started()) throw std::runtime_error("the reference server did not start");
        control = std::make_unique<RefServerControl>(folder_.string());
    }
    // A copy of the bundle configured for the server, its data folder fresh.
    fs::path install(const std::string& name) const {
        const fs::path bundle = benchlaunch::installApp(benchlaunch::workFolder() / name);
        std::error_code ec;
        if (!bundle.empty()) fs::copy_file(control->clientConfig(), bundle / "PelloxConfig", fs::copy_options::overwrite_existing, ec);
        return bundle.empty() || ec ? fs::path() : bundle;
    }

    std::unique_ptr<RefServerControl> control;

  private:
    fs::path folder_;
    std::unique_ptr<RefServerFixture> fixture_;
};

std::unique_ptr<Server>& serverSlot() {
    static std::unique_ptr<Server> s;
    return s;
}

Server& server() {
    std::unique_ptr<Server>& s = serverSlot();
    if (!s) s = std::make_unique<Server>();
    return *s;
}

// A signed-in user with a favourite whose sync's answers were lost, so that it waits to be
// sent (one the server refuses stays unsent for good, and the next start would send nothing).
bool signIn(const fs::path& bundle) {
    const std::string favourite = "BENCHWAYOUT" + std::to_string(Clock::now().time_since_epoch().count());
    for (const char* path : {"accounts/favorites/add_batch.json", "accounts/favorites/receive.json"})
        if (!server().control->service(path, {{"fault", "status"}, {"status", 503}})) return false;
    const std::string made = std::string(PELLOX_BENCH_SIGNED_IN_DEVICE) + " " + bundle.string() + " " + favourite +
                             " > /dev/null";
    const bool ok = std::system(made.c_str()) == 0;
    return server().control->clear() && ok;
}

struct Child {
    pid_t pid = 0;
    FILE* out = nullptr;
};

Child startApp(const fs::path& bundle) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string(), flag = kWayOutFlag, folder = bundle.string();
    char* argv[] = {self.data(), flag.data(), folder.data(), nullptr};
    Child child;
    const int spawned = posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    child.out = fdopen(out[0], "r");
    return child;
}

bool readyLine(const Child& child) {
    char line[256];
    while (child.out && std::fgets(line, sizeof line, child.out))
        if (std::string(line) == "ready\n") return true;
    return false;
}

// Ms from the signal to the exit, or a negative number when the app did not come up or did
// not end with status 0. With `held`, the signal comes once the server holds that request.
double timeWayOut(const fs::path& bundle, const char* held) {
    Child child = startApp(bundle);
    if (child.pid == 0) return -1;
    bool up = readyLine(child);
    if (up && held) up = server().control->waitFor("accounts", "messages", 1, kUpBoundMs, held);
    if (up && !held) std::this_thread::sleep_for(kSettle);
    const Clock::time_point signalled = Clock::now();
    kill(child.pid, up ? SIGTERM : SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    const double ms = msSince(signalled);
    if (child.out) std::fclose(child.out);
    return up && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void BM_WayOutWithNothingInFlight(benchmark::State& state) {
    const fs::path bundle = server().install("way-out-idle");
    // The first launch (the tutorial, the stores made) is not timed: a returning user's is.
    if (bundle.empty() || timeWayOut(bundle, nullptr) < 0) return state.SkipWithError("the app did not come up");
    for (auto _ : state) {
        const double ms = timeWayOut(bundle, nullptr);
        if (ms < 0) return state.SkipWithError("the app did not come up or end with status 0");
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_WayOutWithNothingInFlight)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsmoke::iterations(10));

// A signed-in app told to end while the server keeps `held` back (as hold() sets it up):
// each iteration from the close to the exit.
void timeWayOutWithHeld(benchmark::State& state, const char* folder, const std::function<bool()>& hold,
                        const char* held, const char* failure) {
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path bundle = server().install(folder);
        const bool ready = !bundle.empty() && signIn(bundle) && hold();
        state.ResumeTiming();
        const double ms = ready ? timeWayOut(bundle, held) : -1;
        server().control->clear();
        if (ms < 0) return state.SkipWithError(failure);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_WayOutWithASyncInFlight(benchmark::State& state) {
    timeWayOutWithHeld(state, "way-out-sync", [] { return server().control->hold(true, "favorites"); }, kHeldUpload,
                       "the app did not come up, hold its sync or end with status 0");
}
BENCHMARK(BM_WayOutWithASyncInFlight)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsmoke::iterations(5));

void BM_WayOutWithARenewalInFlight(benchmark::State& state) {
    timeWayOutWithHeld(
        state, "way-out-renewal",
        [] {
            return server().control->service("accounts/oauth2/access_token",
                                             {{"fault", "delay"}, {"delay_ms", kRenewalDelayMs}});
        },
        kRenewal, "the app did not come up, renew its login or end with status 0");
}
BENCHMARK(BM_WayOutWithARenewalInFlight)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsmoke::iterations(5));

}  // namespace

void stopServer() { serverSlot().reset(); }

int runToTheWayOut(int argc, char** argv, const fs::path& bundle) {
    pellox::foundation::catchQuitSignals();
    pellox::foundation::setBundlePath(bundle.string());
    if (App_ClaimDataFolder().refused) return kDataFolderInUseStatus;
    MapGLRender::Initance().prepareGLAhead();
    App_RegisterScreens();
    // As the app: the claim goes with the process, after the stores have closed.
    return pellox::ui::Application::run(argc, argv, std::make_unique<ReadyApp>());
}

}  // namespace benchapp
