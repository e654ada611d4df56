// The engine's fixed waits (retry pauses, keep-alive periods, time-outs, pacing) are
// named here so that a test can shorten one without sleeping through the real value.
#pragma once

#include <cstdint>

namespace pellox::tuning {

struct Wait {
    const char* name;
    uint32_t ms;
};

// The wait's value in milliseconds: the test override when one is set, else its default.
uint32_t ms(const Wait& wait);

// Test-only: shorten (or lengthen) a named wait; reset() restores every default.
void override(const char* name, uint32_t ms);
void reset();

}  // namespace pellox::tuning
