// The one-byte constant of the scrambled configuration form ("@!" files), shared by
// the loader and the diagnostics screen that writes the same form.
#pragma once

#include <cstdint>

inline constexpr uint8_t kConfigScrambleByte = 0x5A;
