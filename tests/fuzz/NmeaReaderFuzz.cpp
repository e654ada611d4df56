// Fuzzes the NMEA reader with any bytes, cut into pieces of a size the input chooses:
// every fix it makes must be a plausible one.
#include <cstdint>
#include <cstdlib>

#include "platform/location/NmeaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 97 + 1;
    ++data;
    --size;
    pellox::location::NmeaReader reader([](const pellox::location::Location& fix) {
        if (!pellox::location::isPlausible(fix)) std::abort();
    });
    for (size_t at = 0; at < size; at += piece) {
        reader.feed(reinterpret_cast<const char*>(data) + at, size - at < piece ? size - at : piece);
    }
    reader.finish();
    const auto& s = reader.stats();
    if (s.fixes < 0 || s.malformed < 0 || s.sentences < 0) std::abort();
    return 0;
}
