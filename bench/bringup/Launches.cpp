/*
 * Times launches by running this same executable again as a child and reading its standard output
 * through a pipe. timeLaunches gets a bundle for each iteration and hands it to timeLaunch, which
 * spawns the child and collects its "name value" lines. On the child's side, execTime recovers the
 * start moment from the command line and reportAndExit writes those lines, so the two must agree
 * on the format.
 */
#include "Launches.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace benchlaunch {

namespace fs = std::filesystem;

namespace {

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

fs::path workFolder() {
    static const fs::path root = fs::temp_directory_path() / ("pellox-bringup-" + std::to_string(getpid()));
    return root;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Clearing root first also drops a data folder left beside the bundle. Each call resets ec, so the
// copy's outcome decides the result.
fs::path installApp(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    fs::copy(PELLOX_BENCH_BUNDLE, root / "Pellox.app", fs::copy_options::recursive, ec);
    return ec ? fs::path() : root / "Pellox.app";
}

double timeLaunch(const std::string& flag, const fs::path& bundle, Phases* phases) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string flagArg = flag, folder = bundle.string();
    const Clock::time_point start = Clock::now();
    // Raw clock ticks, which execTime turns back into the same time point.
    std::string at = std::to_string(start.time_since_epoch().count());
    char* argv[] = {self.data(), flagArg.data(), folder.data(), at.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that dies without reporting gives end of file
    // here; otherwise fgets would block forever.
    close(out[1]);
    double elapsed = -1;
    if (spawned == 0) {
        FILE* lines = fdopen(out[0], "r");
        char line[256];
        // "main_ms 12.500" stores 12.5 under main_ms. "failed" or an early end of output leaves
        // elapsed at -1.
        while (lines && std::fgets(line, sizeof line, lines)) {
            std::istringstream words(line);
            std::string name;
            double ms = 0;
            words >> name >> ms;
            // Taken before waitpid, so the child's exit is not counted.
            if (name == "done") elapsed = msSince(start);
            if (name == "done" || name == "failed") break;
            (*phases)[name] = ms;
        }
        if (lines) std::fclose(lines);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(out[0]);
    }
    return elapsed;
}

void timeLaunches(benchmark::State& state, const std::string& flag, const std::function<fs::path()>& install) {
    Phases sums;
    for (auto _ : state) {
        const fs::path bundle = install();
        Phases phases;
        const double ms = bundle.empty() ? -1 : timeLaunch(flag, bundle, &phases);
        if (ms < 0) {
            state.SkipWithError("the launched app did not come up");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        for (const auto& [name, value] : phases) sums[name] += value;
    }
    // Ten launches whose main_ms values add up to 300 give a counter of 30.
    for (const auto& [name, sum] : sums) state.counters[name] = sum / static_cast<double>(state.iterations());
}

Clock::time_point execTime(const char* arg) {
    return Clock::time_point(Clock::duration(std::strtoll(arg, nullptr, 10)));
}

// Must run on the main thread, since the thread clock reads the calling thread. The flush is
// needed because _Exit may leave buffered output unwritten.
void reportAndExit(const Phases& reported, bool ok) {
    Phases phases = reported;
    phases["main_thread_cpu_ms"] = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    phases["process_cpu_ms"] = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    for (const auto& [name, ms] : phases) std::printf("%s %.3f\n", name.c_str(), ms);
    std::printf("%s\n", ok ? "done" : "failed");
    std::fflush(stdout);
    // The process ends here, as the benchmark needs nothing more of it.
    std::_Exit(ok ? 0 : 1);
}

}  // namespace benchlaunch
