/*
 * Parses the migration's small texts by hand and gives no value for a marker or time that fails
 * its checks. The marker goes through a one-pass scanner whose helpers share one position and move
 * it past what they accept. Times are cut into fixed digit fields and handed to mktime, while
 * track points are cut to the stated count and left to trackpoints::parse. What markerText writes,
 * readMarker reads back.
 */
#include "userdata/migrate/MigrationText.h"

#include "userdata/track/TrackPoints.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace migrate {

namespace {

constexpr size_t kMaxKeyBytes = 64;
// Eighteen nines still fit in int64_t, so neither the digit loop nor the negation can overflow.
// Leading zeros count too.
constexpr size_t kMaxNumberDigits = 18;

class MarkerScanner {
  public:
    explicit MarkerScanner(std::string_view text) : text_(text) {}

    // The first mismatch ends the scan with none, so "{'a':1,}" is refused: a key must follow the
    // comma. Text after the closing brace is not looked at, and of a repeated key the last number
    // wins.
    std::optional<Marker> read() {
        Marker marker;
        if (!take('{')) return std::nullopt;
        if (take('}')) return marker;
        for (;;) {
            std::string key;
            if (!quoted(&key, kMaxKeyBytes) || !take(':')) return std::nullopt;
            int64_t number = 0;
            bool isNumber = false;
            if (!value(&number, &isNumber)) return std::nullopt;
            // A quoted number such as '98' is skipped like other strings and leaves the field
            // empty.
            if (isNumber && key == "versioncode") marker.versioncode = number;
            if (isNumber && key == "procesState") marker.procesState = number;
            if (take('}')) return marker;
            if (!take(',')) return std::nullopt;
        }
    }

  private:
    void blanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool take(char c) {
        blanks();
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool quoted(std::string* out, size_t cap) {
        blanks();
        if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"')) return false;
        const char quote = text_[pos_++];
        // There are no escapes: the next quote of the same kind ends the string.
        const size_t end = text_.find(quote, pos_);
        if (end == std::string_view::npos || end - pos_ > cap) return false;
        *out = std::string(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }
    bool value(int64_t* number, bool* isNumber) {
        blanks();
        std::string ignored;
        if (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '"')) return quoted(&ignored, text_.size());
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) negative = text_[pos_++] == '-';
        size_t digits = 0;
        int64_t v = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            if (++digits > kMaxNumberDigits) return false;
            v = v * 10 + (text_[pos_++] - '0');
        }
        if (digits == 0) return false;
        *number = negative ? -v : v;
        *isNumber = true;
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// The caller must have checked that the text reaches at + n. *out is written only when all n
// characters are digits.
bool digitsAt(std::string_view text, size_t at, size_t n, int* out) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = v * 10 + (text[i] - '0');
    }
    *out = v;
    return true;
}

}  // namespace

std::optional<Marker> readMarker(std::string_view text) {
    if (text.size() > kMarkerMaxBytes) return std::nullopt;
    return MarkerScanner(text).read();
}

std::string markerText(int procesState) {
    // Even the longest int state makes 44 characters, so the text is never cut.
    char buf[64];
    std::snprintf(buf, sizeof buf, "{'versioncode':%d,'procesState':%d}", kMarkerVersionCode, procesState);
    return buf;
}

std::optional<double> oldTimeSeconds(std::string_view text) {
    if (text.size() != 14) return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!digitsAt(text, 0, 4, &y) || !digitsAt(text, 4, 2, &mo) || !digitsAt(text, 6, 2, &d) ||
        !digitsAt(text, 8, 2, &h) || !digitsAt(text, 10, 2, &mi) || !digitsAt(text, 12, 2, &s))
        return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // Lets mktime decide on daylight saving; 0 would shift summer times.
    t.tm_isdst = -1;
    const time_t when = mktime(&t);
    // mktime moves a day past the month's end into the next month: no such day.
    if (when == static_cast<time_t>(-1) || t.tm_mday != d) return std::nullopt;
    return static_cast<double>(when);
}

std::vector<GeoLocation> parseOldPoints(std::string_view text, int64_t count) {
    if (count <= 0) return {};
    // Unsigned, so a huge count wraps instead of overflowing a signed value; the cut below stays
    // within the text either way.
    const uint64_t chars = static_cast<uint64_t>(count) * trackpoints::kPointChars;
    return trackpoints::parse(text.substr(0, chars < text.size() ? static_cast<size_t>(chars) : text.size()));
}

}  // namespace migrate
