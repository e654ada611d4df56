#include "platform/location/GpsdReports.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>

#include "platform/location/NmeaReader.h"

namespace pellox::location {

namespace {

using nlohmann::json;

// A number member of the report, or NaN when absent or not a number.
double number(const json& report, const char* key) {
    const auto it = report.find(key);
    return it != report.end() && it->is_number() ? it->get<double>() : NAN;
}

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Seconds since 1970 of the daemon's UTC time ("2013-09-01T08:00:01.000Z"), or 0.
double timeOf(const json& report) {
    const auto it = report.find("time");
    if (it == report.end() || !it->is_string()) return 0;
    const std::string& text = it->get_ref<const std::string&>();
    std::tm tm{};
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &used) != 5 || used == 0)
        return 0;
    // The seconds keep their point whatever the process's locale (scanf's "%lf" would
    // stop at it under a decimal comma).
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data() + used, end, seconds);
    if (read.ec != std::errc() || std::string_view(read.ptr, static_cast<size_t>(end - read.ptr)) != "Z" ||
        tm.tm_year < 1970 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
        tm.tm_hour > 23 || tm.tm_min > 59 || !(seconds >= 0 && seconds < 61))
        return 0;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<double>(timegm(&tm)) + seconds;
}

// The fix of one position report of the daemon.
Location fixOf(const json& r) {
    Location fix;
    fix.latitude = number(r, "lat");
    fix.longitude = number(r, "lon");
    fix.altitude = finiteOr(number(r, "altMSL"), finiteOr(number(r, "altHAE"), finiteOr(number(r, "alt"), 0.0)));
    double h = number(r, "eph");
    const double epx = number(r, "epx"), epy = number(r, "epy");
    if (!std::isfinite(h) && std::isfinite(epx) && std::isfinite(epy)) h = std::hypot(epx, epy);
    fix.horizontalAccuracy = finiteOr(h, NmeaReader::kUereMetres * std::sqrt(2.0));
    fix.verticalAccuracy = finiteOr(number(r, "epv"), -1.0);
    fix.course = finiteOr(number(r, "track"), -1.0);
    fix.speed = finiteOr(number(r, "speed"), -1.0);
    const double time = timeOf(r);
    fix.timestamp = time > 0 ? time : static_cast<double>(std::time(nullptr));
    return fix;
}

}  // namespace

void GpsdReports::reset() {
    partial_.clear();
    discarding_ = false;
}

void GpsdReports::feed(const char* data, size_t size, const FixHandler& handler) {
    while (size > 0) {
        const char* eol = static_cast<const char*>(std::memchr(data, '\n', size));
        const size_t piece = eol ? static_cast<size_t>(eol - data) : size;
        if (!discarding_) {
            if (partial_.size() + piece > kMaxLine) {
                partial_.clear();
                discarding_ = true;
                ++dropped_;
            } else {
                partial_.append(data, piece);
            }
        }
        if (!eol) return;
        data += piece + 1;
        size -= piece + 1;
        if (discarding_) {
            discarding_ = false;
            continue;
        }
        std::string line;
        line.swap(partial_);
        if (!take(line, handler)) return;
    }
}

bool GpsdReports::take(const std::string& line, const FixHandler& handler) {
    // Parsed here rather than by the daemon's client library, whose parser never returns
    // on some malformed lines. Only a position report with a 2D or 3D fix gives a fix.
    const json report = json::parse(line, nullptr, false);
    if (!report.is_object()) return true;
    const auto cls = report.find("class");
    if (cls == report.end() || *cls != "TPV") return true;
    const double mode = number(report, "mode");
    if (!(mode >= 2) || !std::isfinite(number(report, "lat")) || !std::isfinite(number(report, "lon"))) return true;
    const Location fix = fixOf(report);
    if (!isPlausible(fix)) {
        ++skipped_;
        return true;
    }
    return handler(fix);
}

}  // namespace pellox::location
