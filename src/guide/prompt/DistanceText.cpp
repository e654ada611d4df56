/*
 * Turns metres into short distance texts and puts them where a route text has its marks. Each form
 * picks its rounding step by range. Filling and stripping build the whole text first and cut it
 * last, so the inserted distance counts towards the size limit.
 */
#include "guide/prompt/DistanceText.h"

#include <algorithm>
#include <cstdio>

#include "guide/records/Utf8Cut.h"

namespace {

std::string format(const char* pattern, unsigned value) {
    char buf[kDistanceTextMax + 1];
    std::snprintf(buf, sizeof(buf), pattern, value);
    return buf;
}

std::string formatTenths(const char* pattern, double value) {
    char buf[kDistanceTextMax + 1];
    std::snprintf(buf, sizeof(buf), pattern, value);
    return buf;
}

unsigned roundDown(uint32_t value, uint32_t step) {
    return value / step * step;
}

// Below 1 km the metric and the spoken texts round alike.
unsigned shortDistance(uint32_t a) {
    // The steps widen with distance: 95 gives 90, 290 gives 280, 480 gives 450 and 990 gives 900.
    // Below 10 the answer stays 10, so the text never shows 0.
    if (a < 10) return 10;
    if (a < 100) return roundDown(a, 10);
    if (a < 300) return roundDown(a, 20);
    if (a < 500) return roundDown(a, 50);
    return roundDown(a, 100);
}

// 1 to 10 km: tenths of a kilometre unless the distance rounds to whole kilometres.
std::string kilometres(uint32_t a, const char* tenths, const char* whole) {
    // Cutting to full hundreds first keeps %.1f from rounding up: 1960 gives 1.9, not 2.0, and
    // 2050 gives a plain 2.
    const unsigned r = roundDown(a, 100);
    if (r % 1000 != 0) return formatTenths(tenths, r / 1000.0);
    return format(whole, a / 1000);
}

std::string cut(std::string text, size_t outSize) {
    // Without this test outSize - 1 would wrap round and up to 255 bytes would come back.
    if (outSize == 0) return {};
    text.resize(Utf8CutLength(text, std::min(kFilledTextMax, outSize - 1)));
    return text;
}

}  // namespace

std::string FormatDistanceMetric(uint32_t a) {
    if (a < 1000) return format("%um", shortDistance(a));
    if (a < 10000) return kilometres(a, "%.1fkm", "%ukm");
    // Rounds to the nearest kilometre, so 10500 gives 11km where the spoken form gives 10; 64 bits
    // keep the sum from wrapping.
    const uint64_t rounded = uint64_t{a} + 500;
    return format("%ukm", rounded > 9999999 ? 9999 : static_cast<unsigned>(rounded / 1000));
}

std::string FormatDistanceSpoken(uint32_t a) {
    if (a < 1000) return format("%u米", shortDistance(a));
    if (a < 10000) return kilometres(a, "%.1f公里", "%u公里");
    return format("%u公里", a > 9999999 ? 9999 : a / 1000);
}

std::string FormatDistanceCamera(uint32_t a) {
    if (a < 100) return format("%u米", a < 50 ? 50 : roundDown(a, 50));
    if (a < 300) return format("%u米", roundDown(a, 50));
    if (a < 1000) return format("%u米", roundDown(a, 100));
    return {};
}

std::string FillDistanceMark(int form, std::string_view text, uint32_t metres, size_t outSize) {
    std::string distance;
    switch (form) {
        case kDistanceFormatMetric:
            distance = FormatDistanceMetric(metres);
            break;
        case kDistanceFormatSpoken:
            distance = FormatDistanceSpoken(metres);
            break;
        case kDistanceFormatCamera:
            distance = FormatDistanceCamera(metres);
            break;
        default:
            break;
    }
    std::string out;
    out.reserve(text.size() + distance.size());
    // In UTF-8 no byte of a multi-byte character equals '*', so a bytewise scan is enough. An
    // empty distance simply drops the marks.
    for (char c : text) {
        if (c == '*') {
            out += distance;
        } else {
            out += c;
        }
    }
    return cut(std::move(out), outSize);
}

std::string StripDistanceMark(std::string_view text, size_t outSize) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '*') out += c;
    }
    return cut(std::move(out), outSize);
}
