/*
 * Turns a stream of NMEA bytes into fixes. Bytes are joined into lines, each line is checked, and
 * RMC, GGA and GST sentences add their values to one pending epoch, keyed by the time of day. A
 * sentence with another time flushes that epoch, which settles validity, date and accuracy and
 * calls the fix handler. A fix therefore waits for the next time to arrive, and finish() must
 * follow the last byte to bring out the final one.
 */
#include "platform/location/NmeaReader.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace pellox::location {
namespace {

constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr int64_t kMsPerDay = 86400000;
constexpr size_t kMaxFields = 32;

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A plain decimal: digits with at most one point, an optional leading minus; no exponent.
bool number(std::string_view s, double* out) {
    if (s.empty() || s.size() > 24) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    // std::from_chars alone would also take "1e5", "inf" and "nan", so the characters are screened
    // first.
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] >= '0' && s[k] <= '9') {
            digit = true;
        } else if (s[k] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// An optional value: empty leaves *out; else it must be a number in [lo, hi].
bool optionalIn(std::string_view s, double lo, double hi, std::optional<double>* out) {
    if (s.empty()) return true;
    double v = 0;
    if (!number(s, &v) || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Checks nothing: the caller has made sure that both places hold digits.
int two(std::string_view s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// hhmmss with optional fraction, as milliseconds of the day.
bool timeOfDay(std::string_view s, int64_t* ms) {
    if (s.size() < 6 || !isDigits(s.substr(0, 6))) return false;
    const int h = two(s, 0), m = two(s, 2);
    double sec = 0;
    // Starts at the seconds so that they keep their fraction: 123519.25 is 12 h, 35 min and 19.25
    // s, or 45319250 ms.
    if (!number(s.substr(4), &sec)) return false;
    // Seconds from 60 up to 61 leave room for a leap second.
    if (h > 23 || m > 59 || sec >= 61.0) return false;
    *ms = (h * 3600 + m * 60) * 1000LL + static_cast<int64_t>(std::llround(sec * 1000.0));
    return true;
}

// Days since 1970-01-01 in the Gregorian calendar. The year is counted from March, which puts the
// leap day at its end. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe
// 135080; 4 * 146097 + 135080 is 719468, so the result is 0.
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

// ddmmyy; two-digit years from 80 are 19xx, the rest 20xx.
bool date(std::string_view s, int64_t* day) {
    if (s.size() != 6 || !isDigits(s)) return false;
    const int d = two(s, 0), m = two(s, 2), yy = two(s, 4);
    const int y = yy >= 80 ? 1900 + yy : 2000 + yy;
    // February has 29 here; the leap test below turns that day down in other years.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    *day = daysFromCivil(y, m, d);
    return true;
}

// (d)ddmm.mmmm and its hemisphere letter, as signed degrees.
bool coordinate(std::string_view value, std::string_view hemi, double limit, char plus, char minus, double* out) {
    double v = 0;
    if (!number(value, &v) || v < 0 || hemi.size() != 1) return false;
    // 4807.038 splits into 48 degrees and 7.038 minutes, which make 48.1173 degrees.
    const double deg = std::floor(v / 100.0);
    const double min = v - deg * 100.0;
    const double result = deg + min / 60.0;
    // Tested before the sign is put on, so one limit serves both hemispheres.
    if (min >= 60.0 || result > limit) return false;
    if (hemi[0] == plus) {
        *out = result;
    } else if (hemi[0] == minus) {
        *out = -result;
    } else {
        return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Bytes may come in pieces of any size, since the unfinished line is kept between calls. An
// overlong line is skipped up to its newline and counted once.
void NmeaReader::feed(const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            if (overlong_) {
                ++stats_.malformed;
            } else {
                feedLine(line_);
            }
            line_.clear();
            overlong_ = false;
        } else if (!overlong_) {
            if (line_.size() >= kMaxSentence + 1) {  // room for the CR
                overlong_ = true;
                line_.clear();
            } else {
                line_.push_back(c);
            }
        }
    }
}

void NmeaReader::feedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty()) return;
    if (line.size() > kMaxSentence || line[0] != '$') {
        ++stats_.malformed;
        return;
    }
    for (char c : line) {
        if (c < 0x20 || c > 0x7E) {
            ++stats_.malformed;
            return;
        }
    }
    std::string_view body = line.substr(1);
    const size_t star = body.find('*');
    // The checksum is optional. Where there is a star, exactly two hex digits must follow, equal
    // to the XOR of the characters between the dollar sign and the star.
    if (star != std::string_view::npos) {
        const std::string_view sum = body.substr(star + 1);
        if (sum.size() != 2 || hexDigit(sum[0]) < 0 || hexDigit(sum[1]) < 0) {
            ++stats_.malformed;
            return;
        }
        body = body.substr(0, star);
        unsigned check = 0;
        for (char c : body) check ^= static_cast<unsigned char>(c);
        if (check != static_cast<unsigned>(hexDigit(sum[0]) * 16 + hexDigit(sum[1]))) {
            ++stats_.malformed;
            return;
        }
    }
    std::string_view fields[kMaxFields];
    size_t n = 0;
    for (size_t start = 0;;) {
        const size_t comma = body.find(',', start);
        // Tested before the write, so a 33rd field is refused rather than stored past the array.
        // Neighbouring commas give empty fields, which keeps the later indexes right.
        if (n == kMaxFields) {
            ++stats_.malformed;
            return;
        }
        fields[n++] = body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    const std::string_view address = fields[0];
    // Two characters name the talker and three the type, so GPRMC and GNRMC are read alike.
    // Proprietary addresses, which begin with P, count as sentences but are not read.
    if (address.size() != 5 || address[0] == 'P') {
        ++stats_.sentences;
        ++stats_.ignored;
        return;
    }
    const std::string_view type = address.substr(2);
    bool (NmeaReader::*parse)(const std::string_view*, size_t, int64_t) = nullptr;
    if (type == "RMC") parse = &NmeaReader::parseRmc;
    if (type == "GGA") parse = &NmeaReader::parseGga;
    if (type == "GST") parse = &NmeaReader::parseGst;
    if (!parse) {
        ++stats_.sentences;
        ++stats_.ignored;
        return;
    }
    int64_t ms = 0;
    // All three types carry their time in field 1; a sentence without one cannot be put in an
    // epoch.
    if (n < 2 || !timeOfDay(fields[1], &ms)) {
        ++stats_.malformed;
        return;
    }
    if ((this->*parse)(fields, n, ms)) {
        ++stats_.sentences;
    } else {
        ++stats_.malformed;
    }
}

NmeaReader::Epoch& NmeaReader::epochAt(int64_t ms) {
    // Any other time closes the epoch, even an earlier one; nothing is sorted.
    if (epoch_.msOfDay && *epoch_.msOfDay != ms) flush();
    epoch_.msOfDay = ms;
    return epoch_;
}

bool NmeaReader::parseRmc(const std::string_view* f, size_t n, int64_t ms) {
    if (n < 10 || f[2].size() != 1 || (f[2][0] != 'A' && f[2][0] != 'V')) return false;
    int64_t day = 0;
    const bool haveDate = !f[9].empty();
    if (haveDate && !date(f[9], &day)) return false;
    // NMEA 2.3 and later: mode N says the data are not valid whatever the status.
    const bool valid = f[2][0] == 'A' && !(n > 12 && f[12] == "N");
    double lat = 0, lon = 0;
    std::optional<double> knots, course;
    if (valid) {
        // A valid sentence must bring a date and a position; one marked not valid may leave them
        // empty.
        if (!haveDate || !coordinate(f[3], f[4], 90.0, 'N', 'S', &lat) ||
            !coordinate(f[5], f[6], 180.0, 'E', 'W', &lon) || !optionalIn(f[7], 0.0, 4000.0, &knots) ||
            !optionalIn(f[8], 0.0, 360.0, &course))
            return false;
    }
    // Reached only once the fields have passed, so a bad sentence neither flushes the pending
    // epoch nor leaves half its values in it.
    Epoch& e = epochAt(ms);
    e.rmcSeen = true;
    e.rmcValid = valid;
    // A date counts even without a valid position: it also dates later epochs that have none. It
    // is stored after epochAt(), so an epoch flushed there still gets the earlier day.
    if (haveDate) {
        e.day = day;
        lastDay_ = day;
        dayOfReading_ = false;
    }
    if (valid) {
        e.lat = lat;
        e.lon = lon;
        e.havePosition = true;
        e.speed = knots ? *knots * kMetresPerSecondPerKnot : -1.0;
        // A course of 360 becomes 0; an empty one stays unknown.
        e.course = course ? std::fmod(*course, 360.0) : -1.0;
    }
    return true;
}

bool NmeaReader::parseGga(const std::string_view* f, size_t n, int64_t ms) {
    if (n < 10 || f[6].size() != 1 || f[6][0] < '0' || f[6][0] > '8') return false;
    const bool valid = f[6][0] != '0';
    double lat = 0, lon = 0;
    std::optional<double> hdop, altitude;
    if (valid) {
        if (!coordinate(f[2], f[3], 90.0, 'N', 'S', &lat) || !coordinate(f[4], f[5], 180.0, 'E', 'W', &lon) ||
            !optionalIn(f[8], 0.01, 100.0, &hdop) || !optionalIn(f[9], -1000.0, 100000.0, &altitude))
            return false;
    }
    Epoch& e = epochAt(ms);
    e.ggaSeen = true;
    e.ggaValid = valid;
    if (valid) {
        // The RMC position wins in either order: it is kept here, and parseRmc() writes over one
        // from GGA.
        if (!e.havePosition) {
            e.lat = lat;
            e.lon = lon;
        }
        e.hdop = hdop;
        e.altitude = altitude;
    }
    return true;
}

bool NmeaReader::parseGst(const std::string_view* f, size_t n, int64_t ms) {
    if (n < 9) return false;
    std::optional<double> unused, sLat, sLon, sAlt;
    // These fields are checked but not kept; the last of them is an angle, hence its own limit.
    for (size_t i = 2; i <= 5; ++i) {
        if (!optionalIn(f[i], 0.0, i == 5 ? 360.0 : 1e6, &unused)) return false;
    }
    if (!optionalIn(f[6], 0.0, 1e6, &sLat) || !optionalIn(f[7], 0.0, 1e6, &sLon) || !optionalIn(f[8], 0.0, 1e6, &sAlt))
        return false;
    Epoch& e = epochAt(ms);
    e.sigmaLat = sLat;
    e.sigmaLon = sLon;
    e.sigmaAlt = sAlt;
    return true;
}

void NmeaReader::flush() {
    // Emptied before the handler runs, so a second flush does not send the same fix again.
    Epoch e = std::move(epoch_);
    epoch_ = Epoch();
    if (!e.msOfDay) return;
    // When both were seen RMC decides, so its V drops the epoch even if GGA reports a fix.
    const bool valid = e.rmcSeen ? e.rmcValid : e.ggaValid;
    if (!valid) {
        if (e.rmcSeen || e.ggaSeen) ++stats_.noFix;
        lastMs_ = e.msOfDay;
        return;
    }
    // An epoch without a date takes lastDay_. A step back counts as midnight only beyond half a
    // day: from 23:59:59 to 00:00:01, 1000 + 43200000 is less than 86399000 and the day goes up by
    // one, while 12:00:05 followed by 12:00:04 keeps its day.
    std::optional<int64_t> day = e.day;
    if (!day && !lastDay_) {
        // No date read yet (a receiver that sends GGA only, RMC sentences that all fail
        // their checksum): the position is not lost, it takes the day the log is read.
        lastDay_ = static_cast<int64_t>(std::time(nullptr)) / 86400;
        dayOfReading_ = true;
    } else if (!day && lastMs_ && *e.msOfDay + kMsPerDay / 2 < *lastMs_) {
        // Without a date of its own a time earlier than the last one is past midnight.
        lastDay_ = *lastDay_ + 1;
    }
    if (!day) {
        // Counts each fix that rests on the clock's day, until an RMC date clears the flag.
        if (dayOfReading_) ++stats_.undated;
        day = lastDay_;
    }
    lastMs_ = e.msOfDay;
    Location fix;
    fix.latitude = e.lat;
    fix.longitude = e.lon;
    fix.altitude = e.altitude.value_or(0.0);
    // Both deviations are needed: 3 m and 4 m give a radius of 5 m. Otherwise HDOP, taken as 1
    // when absent, scales a fixed error.
    if (e.sigmaLat && e.sigmaLon) {
        fix.horizontalAccuracy = std::hypot(*e.sigmaLat, *e.sigmaLon);
    } else {
        fix.horizontalAccuracy = e.hdop.value_or(1.0) * kUereMetres * std::sqrt(2.0);
    }
    fix.verticalAccuracy = e.sigmaAlt.value_or(-1.0);
    fix.speed = e.speed;
    fix.course = e.course;
    fix.timestamp = static_cast<double>(*day) * 86400.0 + static_cast<double>(*e.msOfDay) / 1000.0;
    ++stats_.fixes;
    if (onFix_) onFix_(fix);
}

void NmeaReader::finish() {
    if (overlong_) ++stats_.malformed;
    // A last line without a newline is still read, and must be before the flush, as it may belong
    // to the pending epoch.
    if (!overlong_ && !line_.empty()) feedLine(line_);
    line_.clear();
    overlong_ = false;
    flush();
}

}  // namespace pellox::location
