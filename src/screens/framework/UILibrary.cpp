/*
 * Turns distances, durations and bus texts into short display strings. The two remaining-distance
 * methods share one table that rounds down, while FormatDist has coarser metre steps and rounds
 * kilometres to the nearest tenth.
 */
#include "screens/framework/UILibrary.h"

#include <cstdio>

namespace {

// The argument types must match the conversions in fmt exactly, as snprintf can't check them. Text
// beyond 31 characters would be cut off.
std::string format(const char* fmt, auto... values) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, values...);
    return buf;
}

// The one remaining-distance table; signed distances below 10 m show as 10 m.
std::string restDistance(int64_t d) {
    // Integer division first drops the remainder, so the steps grow with distance: 187 shows 180m,
    // 487 shows 450m and 1970 shows 1.9km.
    unsigned long shown;
    if (d <= 9) shown = 10;
    else if (d <= 99) shown = d / 10 * 10;
    else if (d <= 199) shown = d / 20 * 20;
    else if (d <= 499) shown = d / 50 * 50;
    else if (d <= 999) shown = d / 100 * 100;
    else if (d <= 9999) return format("%.1fkm", static_cast<float>(d / 100 * 100) / 1000.0);
    else if (d <= 9999999) return format("%lukm", static_cast<unsigned long>(d / 1000));
    else return format("%lukm", 9999UL);
    return format("%lum", shown);
}

}  // namespace

UILibrary& UILibrary::Instance() {
    static UILibrary instance;
    return instance;
}

std::string UILibrary::RestInfoDist(int32_t meters) { return restDistance(meters); }

// Widening to int64_t keeps values above the int32_t range positive: 3000000000 gives 9999km, not
// 10m.
std::string UILibrary::RestInfoDistUnsigned(uint32_t meters) { return restDistance(meters); }

std::string UILibrary::FormatDist(int32_t d) {
    if (d <= 9) return "10m";
    if (d <= 99) return format("%dm", d / 10 * 10);
    if (d <= 199) return format("%dm", d / 20 * 20);
    if (d <= 999) return format("%dm", d / 100 * 100);
    if (d <= 9999) {
        if (d / 100 * 100 % 1000 == 0) return format("%dkm", d / 1000);
        // x is tenths of a kilometre times ten, plus 5 for rounding. For 1250 it is 130, giving
        // 1.3km; for 9960 it is 1001, so the carry gives 10km.
        const int x = static_cast<int>(static_cast<float>(d) / 100.0 * 10 + 5);
        const int tenths = x / 10 % 10;
        const int km = x / 100;
        return tenths == 0 ? format("%dkm", km) : format("%d.%dkm", km, tenths);
    }
    if (d <= 9999999) return format("%dkm", d / 1000);
    return "9999km";
}

std::string UILibrary::ConverSecondToString(int32_t s) {
    const int h = s / 3600;
    int m = s % 3600 / 60;
    if (h == 0 && m == 0) m = 1;
    // 35999 is the last second before ten hours, so one-digit hours get a leading zero: 3661 gives
    // 01:01.
    const std::string hours = format(s <= 35999 ? "0%d:" : "%d:", h);
    return hours + format(m <= 9 ? "0%d" : "%d", m);
}

std::string UILibrary::getBusStopName(const std::string& text) {
    // Searching from the end leaves earlier brackets in the name: "A(B)(C)" gives "A(B)".
    const size_t open = text.rfind('(');
    return open == std::string::npos ? text : text.substr(0, open);
}

std::string UILibrary::getBusName(const std::string& text) {
    const size_t open = text.rfind('(');
    if (open == std::string::npos) return {};
    const size_t close = text.rfind(')');
    // An unclosed bracket returns the whole text, while a text with no opening bracket returns an
    // empty one.
    if (close == std::string::npos) return text;
    // A last ")" before the last "(" encloses nothing.
    if (close < open) return {};
    return text.substr(open + 1, close - open - 1);
}
