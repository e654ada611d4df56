// Launches of the app for the bring-up benchmarks: a fresh process of this program for
// each launch, timed from just before its exec until it reports that it is done. The
// child learns that moment on its command line, so its own phases count from the exec
// too (the monotonic clock is the machine's, shared by both processes).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace benchlaunch {

using Clock = std::chrono::steady_clock;
using Phases = std::map<std::string, double>;  // ms from the exec

// The benchmark's own folder, removed when the program ends.
std::filesystem::path workFolder();
double msSince(Clock::time_point start);
// A copy of the bundle with its map store (the data folder is made beside it on first
// use), as installed; empty on failure.
std::filesystem::path installApp(const std::filesystem::path& root);

// Runs this program as `self <flag> <bundle> <exec time>`; the time from the exec until
// the child's "done", or a negative number when it failed. Its phases go into *phases.
double timeLaunch(const std::string& flag, const std::filesystem::path& bundle, Phases* phases);

// One timed launch per iteration, of the install that `install` gives for it; the means of
// the child's phases become counters.
void timeLaunches(benchmark::State& state, const std::string& flag,
                  const std::function<std::filesystem::path()>& install);

// The child's side: the exec time from its command line, and its report (the phases, the
// CPU time of its main thread and of the whole process so far, then "done" or "failed");
// the process ends there.
Clock::time_point execTime(const char* arg);
[[noreturn]] void reportAndExit(const Phases& phases, bool ok);

}  // namespace benchlaunch
