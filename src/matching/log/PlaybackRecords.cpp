/*
 * Cuts a byte stream into records of fixed size and passes each plausible fix to a callback. Bytes
 * arrive either written directly into space() and reported with received, or copied in by append.
 * Once a full record is there, parsedata decodes the complete ones, and a partial record waits at
 * the front of the buffer for its remaining bytes.
 */
#include "matching/log/PlaybackRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using pellox::location::Location;

namespace {

constexpr int64_t kMaxTimeStamp = 253402300799;  // the end of the year 9999

// Building the value by shifts gives the same result on any host byte order: 0x12, 0x34 becomes
// 0x1234.
uint64_t bigEndian(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

double PlaybackRecords::getDouble(const uint8_t* p) {
    const uint64_t bits = bigEndian(p, 8);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

float PlaybackRecords::getFloat(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(bigEndian(p, 4));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int64_t PlaybackRecords::getlong8(const uint8_t* p) { return static_cast<int64_t>(bigEndian(p, 8)); }

int32_t PlaybackRecords::getLong(const uint8_t* p) { return static_cast<int32_t>(bigEndian(p, 8) & 0xFFFFFFFFu); }

// The fields lie at fixed offsets, and bytes 16 to 31 are passed over. *fix is written only when
// the record is accepted.
bool PlaybackRecords::parseRecord(const uint8_t* r, Location* fix) {
    Location f;
    f.longitude = getDouble(r);
    f.latitude = getDouble(r + 8);
    f.horizontalAccuracy = getFloat(r + 32);
    f.verticalAccuracy = getFloat(r + 36);
    f.altitude = getDouble(r + 40);
    f.course = getFloat(r + 48);
    f.speed = getFloat(r + 52);
    const int64_t time = getlong8(r + 56);
    if (time < 0 || time > kMaxTimeStamp) return false;
    f.timestamp = static_cast<double>(time);
    // Matching keeps the accuracies in 16-bit whole metres.
    if (!pellox::location::isPlausible(f) || f.horizontalAccuracy > 32767.0 || std::fabs(f.verticalAccuracy) > 32767.0)
        return false;
    *fix = f;
    return true;
}

void PlaybackRecords::received(size_t count) {
    // The cap keeps used_ within the buffer even if the count is too large.
    used_ += std::min(count, room());
    if (used_ >= kRecordSize) parsedata();
}

void PlaybackRecords::append(const uint8_t* data, size_t size) {
    while (size > 0) {
        const size_t n = std::min(size, room());
        std::memcpy(space(), data, n);
        received(n);
        data += n;
        size -= n;
    }
}

void PlaybackRecords::parsedata() {
    size_t at = 0;
    for (; at + kRecordSize <= used_; at += kRecordSize) {
        Location fix;
        if (parseRecord(buffer_ + at, &fix)) {
            ++records_;
            if (onFix_) onFix_(fix);
        } else {
            ++skipped_;
        }
    }
    // With two and a half records, the half moves to the front; memmove is needed because the
    // ranges may overlap.
    std::memmove(buffer_, buffer_ + at, used_ - at);
    std::memset(buffer_ + (used_ - at), 0, kBufferSize - (used_ - at));
    used_ -= at;
}
