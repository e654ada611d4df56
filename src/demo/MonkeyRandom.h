// The random-input run's numbers: a fixed generator and distributions of our own, so that
// a seed gives the same numbers with every standard library.
#pragma once

#include <cstdint>
#include <random>

namespace demo {

class MonkeyRandom {
  public:
    explicit MonkeyRandom(uint64_t seed) : engine_(seed) {}

    // 0 .. n-1 (0 when n is 0).
    uint64_t below(uint64_t n) { return n == 0 ? 0 : engine_() % n; }
    int64_t between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(below(static_cast<uint64_t>(hi - lo + 1))); }
    // [0, 1) from the top 53 bits.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

  private:
    std::mt19937_64 engine_;
};

}  // namespace demo
