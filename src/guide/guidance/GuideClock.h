// Time as guidance sees it: whole seconds for its waits on map matching, and the pauses
// of the demo drive. Real time by default; a test or the demo sets a clock of its own
// (advanced by hand), set before guidance runs and left alone while it does.
#pragma once

#include <cstdint>
#include <functional>

namespace guideclock {

// Seconds since 1970.
int64_t nowSeconds();
// Pauses the calling thread (the guidance thread) for the given milliseconds: in real time
// through realWait when given (a wait that may end early), else a plain sleep.
void sleepMs(uint32_t ms, const std::function<void(uint32_t ms)>& realWait = nullptr);

// Null restores real time.
void setNowForTest(std::function<int64_t()> now);
void setSleepForTest(std::function<void(uint32_t ms)> sleep);

}  // namespace guideclock
