// A smoke run of a benchmark program, as the tests run each one (PELLOX_BENCH_SMOKE set, and
// --benchmark_min_time=0 for the benchmarks that set no time of their own): every benchmark
// once and briefly, so that one that no longer runs fails the tests. Its figures mean nothing.
// The registrations that fix their iterations, their least time or a long argument take
// them through these; outside a smoke run they are as written.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace benchsmoke {

inline bool on() {
    static const bool smoke = [] {
        const char* value = std::getenv("PELLOX_BENCH_SMOKE");
        return value && *value;
    }();
    return smoke;
}

// One iteration in a smoke run.
inline benchmark::IterationCount iterations(benchmark::IterationCount n) {
    return on() ? 1 : n;
}

// In a smoke run a least time that one iteration passes.
inline double minTime(double seconds) {
    return on() ? 1e-9 : seconds;
}

// An argument's values; `brief` in a smoke run, for arguments that make an iteration long.
inline std::vector<int64_t> values(std::vector<int64_t> full, std::vector<int64_t> brief) {
    return on() ? brief : full;
}

}  // namespace benchsmoke
