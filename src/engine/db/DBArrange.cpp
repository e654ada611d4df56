/*
 * Builds and converts the values that pass between callers and SQLite. The variant's active
 * alternative decides everything: type() maps it to a DBType number, and the conversions try the
 * alternatives in turn and end in 0 or the empty text when none fits.
 */
#include "engine/db/DBArrange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/text/NumberText.h"

DBValue DBValue::blob(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // With null data the size is ignored, so the result is an empty blob.
    return DBValue(Bytes(p, p + (p ? size : 0)));
}

// type() says Text for it, yet text() gives null and == against a stored copy is false, because
// the variant holds another alternative. Read it through textView().
DBValue DBValue::borrowed(std::string_view text) {
    DBValue v;
    v.v_ = text;
    return v;
}

int DBValue::type() const {
    // The numbers are positions in the variant's declaration, so reordering its alternatives must
    // be matched here.
    switch (v_.index()) {
        case 1: return DBType::Integer;
        case 2: return DBType::Double;
        case 3:
        case 5: return DBType::Text;
        case 4: return DBType::Blob;
        default: return DBType::Null;
    }
}

std::string_view DBValue::textView() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    if (const auto* view = std::get_if<std::string_view>(&v_)) return *view;
    return {};
}

namespace {

int64_t doubleToInt64(double d) {
    // Saturate rather than overflow: a stored 1e300 must not become undefined behaviour.
    if (std::isnan(d)) return 0;
    // The bound is 2^63, the first double beyond int64_t; casting it would already be undefined.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

}  // namespace

int64_t DBValue::toInt64() const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (const auto* d = std::get_if<double>(&v_)) return doubleToInt64(*d);
    if (const auto* s = std::get_if<std::string>(&v_)) {
        // strtoll needs a terminated text; std::string always is.
        return std::strtoll(s->c_str(), nullptr, 10);
    }
    // A view need not end in a zero byte, so it is copied for strtoll.
    if (const auto* view = std::get_if<std::string_view>(&v_)) return std::strtoll(std::string(*view).c_str(), nullptr, 10);
    return 0;
}

double DBValue::toDouble() const {
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    if (const auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&v_)) return pellox::text::readNumber(*s).value_or(0.0);
    if (const auto* view = std::get_if<std::string_view>(&v_)) return pellox::text::readNumber(*view).value_or(0.0);
    return 0.0;
}

std::string DBValue::toText() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    if (const auto* view = std::get_if<std::string_view>(&v_)) return std::string(*view);
    if (const auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v_)) return pellox::text::generalText(*d, 17);
    if (const auto* b = std::get_if<Bytes>(&v_)) return std::string(b->begin(), b->end());
    return {};
}
