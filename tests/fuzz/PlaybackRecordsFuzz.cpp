// Fuzzes the log playback's record stream with any bytes in pieces of a size the input
// chooses: fixes must be plausible, and the stream must stay in step (fewer than one
// record pending, every whole record either a fix or counted).
#include <cstdint>
#include <cstdlib>

#include "matching/log/PlaybackRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 200 + 1;
    ++data;
    --size;
    PlaybackRecords records([](const pellox::location::Location& fix) {
        if (!pellox::location::isPlausible(fix) || fix.horizontalAccuracy > 32767.0) std::abort();
    });
    for (size_t at = 0; at < size; at += piece) records.append(data + at, size - at < piece ? size - at : piece);
    if (records.pending() >= PlaybackRecords::kRecordSize) std::abort();
    if (static_cast<size_t>(records.records() + records.skipped()) != size / PlaybackRecords::kRecordSize) std::abort();
    return 0;
}
