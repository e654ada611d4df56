// Fuzzes the loop that cuts gpsd's stream into reports, with any bytes cut into pieces of
// a size the input chooses: every fix is plausible, and no report gives more than one
// (never more fixes than lines ended).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/location/GpsdReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 97 + 1;
    ++data;
    --size;
    pellox::location::GpsdReports reports;
    size_t fixes = 0;
    for (size_t at = 0; at < size; at += piece) {
        reports.feed(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at),
                     [&fixes](const pellox::location::Location& fix) {
                         if (!pellox::location::isPlausible(fix)) std::abort();
                         ++fixes;
                         return true;
                     });
    }
    if (fixes > static_cast<size_t>(std::count(data, data + size, '\n'))) std::abort();
    return 0;
}
