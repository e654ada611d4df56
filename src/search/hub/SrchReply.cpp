/*
 * Turns the JSON replies of the place searches into records. Both parsers read the root object and
 * its "message" code through messageOf; a place list then goes item by item through placeOf, or
 * through parseSuggestions when the reply offers cities, while a point reply fills only the texts
 * it holds. Kept texts pass a UTF-8 check, and names are also cut to a byte limit. No state is
 * kept between calls, and the list parser appends to the caller's vectors without clearing them.
 */
#include "search/hub/SrchReply.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "search/hub/SrchTypes.h"

namespace {

using Json = nlohmann::json;

// 9216000 units to a degree: 116.5 degrees become 1073664000. An int32_t thus reaches about 233
// degrees, enough for any longitude.
constexpr double kUnitsPerDegree = 3600.0 * 2560.0;

bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra, so this stops the loop below from
        // reading past a text that ends mid-character.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Least code point per number of extra bytes. C0 80 decodes to 0, below 0x80, so that
        // overlong form is refused, as are surrogates and codes beyond 10FFFF.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

size_t wholeCharacters(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // text[n] is the first byte dropped. While it is a continuation byte the cut lies inside a
    // character: an "a" and a three-byte character cut at 3 go back to 1.
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Only a JSON integer counts: 3.0 and "3" give nothing, as a missing key does.
std::optional<int64_t> integerOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->is_number_unsigned() ? static_cast<int64_t>(it->get<uint64_t>()) : it->get<int64_t>();
}

std::optional<std::string> textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A coordinate as map units: degrees scaled, or units as given; 0 when it is no number
// or lies outside what a coordinate can hold.
int32_t coordinateOf(const Json& object, const char* key, bool degrees) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double value = std::trunc(it->get<double>() * (degrees ? kUnitsPerDegree : 1.0));
    // Converting an out-of-range double to int32_t is undefined, so the range is checked first;
    // the negated test refuses NaN too.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())) return 0;
    return static_cast<int32_t>(value);
}

SearchRslt placeOf(const Json& item, bool degrees, const SrchLocation& centre) {
    SearchRslt r;
    // An item that is no object still yields a record, so the places keep the positions the reply
    // gave them.
    if (!item.is_object()) {
        r.distPlayDir = Srch_DirectionSector(centre, r.location);
        return r;
    }
    r.poiid = static_cast<int32_t>(integerOf(item, "id").value_or(0));
    r.ulClassCode = static_cast<uint32_t>(integerOf(item, "min_type").value_or(0));
    r.poiName = Srch_CutListName(textOf(item, "poi_name").value_or(""));
    r.location.iLongitude = coordinateOf(item, "lon", degrees);
    r.location.iLatitude = coordinateOf(item, "lat", degrees);
    r.addrName = Srch_CutText(textOf(item, "address").value_or(""), std::string::npos);
    r.postName = Srch_CutText(textOf(item, "post_code").value_or(""), std::string::npos);
    r.dist = static_cast<uint32_t>(integerOf(item, "distance").value_or(0));
    r.telNum = Srch_CutText(textOf(item, "tele_num").value_or(""), std::string::npos);
    r.distPlayDir = Srch_DirectionSector(centre, r.location);
    return r;
}

int32_t parseSuggestions(const Json& suggest, SrchPlaceReply* out) {
    if (!suggest.is_object()) return kSrchUnreadable;
    const auto group = suggest.find("suggest_group");
    if (group == suggest.end() || !group->is_array()) return kSrchUnreadable;
    if (group->empty()) return kSrchNothingFound;
    for (const Json& item : *group) {
        SuggestSrchRslt s;
        if (item.is_object()) {
            s.admin_code = static_cast<int32_t>(integerOf(item, "admin_code").value_or(0));
            s.count = static_cast<int32_t>(integerOf(item, "count").value_or(0));
            s.province = Srch_CutText(textOf(item, "province").value_or(""), std::string::npos);
            s.city = Srch_CutText(textOf(item, "city").value_or(""), std::string::npos);
        }
        out->suggestions.push_back(std::move(s));
    }
    return kSrchSuggestions;
}

// The reply's root object and its "message", or nothing when it is not JSON or has none.
std::optional<int64_t> messageOf(const char* data, size_t length, Json* root) {
    if (!data || length == 0) return std::nullopt;
    *root = Json::parse(data, data + length, nullptr, false);
    // With exceptions off, text that is not JSON parses to a discarded value, which fails this
    // test as an array does.
    if (!root->is_object()) return std::nullopt;
    return integerOf(*root, "message");
}

}  // namespace

int32_t Srch_ParsePlaceList(const char* data, size_t length, bool degrees, bool suggestions,
                            const SrchLocation& centre, SrchPlaceReply* out) {
    // Tested before messageOf, which would turn an empty reply into kSrchUnreadable instead of
    // kSrchNothingFound.
    if (!data || length == 0) return kSrchNothingFound;
    Json root;
    const std::optional<int64_t> message = messageOf(data, length, &root);
    if (!message) return kSrchUnreadable;
    if (*message == 1) return kSrchNothingFound;
    if (*message == 2 && suggestions) {
        const auto suggest = root.find("suggest");
        return suggest == root.end() ? kSrchNothingFound : parseSuggestions(*suggest, out);
    }
    if (*message != 0) return kSrchUnexpected;
    const std::optional<int64_t> total = integerOf(root, "all_size");
    const auto items = root.find("data");
    if (!total || items == root.end() || !items->is_array()) return kSrchUnreadable;
    // An all_size of 500 is stored as 128; zero or less counts as nothing found, even with items
    // present.
    const int64_t capped = std::min<int64_t>(*total, kSrchMaxTotal);
    if (capped < 1 || items->empty()) return kSrchNothingFound;
    out->places.reserve(items->size());
    for (const Json& item : *items) out->places.push_back(placeOf(item, degrees, centre));
    out->total = static_cast<int32_t>(capped);
    return kSrchNewList;
}

SrchPointReply Srch_ParsePointReply(const char* data, size_t length) {
    SrchPointReply out;
    Json root;
    const std::optional<int64_t> message = messageOf(data, length, &root);
    if (!message) return out;
    if (*message != 0) {
        out.kind = *message == 1 ? SrchPointReply::kNothing : SrchPointReply::kUnexpected;
        return out;
    }
    out.kind = SrchPointReply::kFound;
    // A key present with invalid UTF-8 gives an engaged but empty text, unlike a missing key,
    // which stays nullopt.
    if (auto name = textOf(root, "poi_name")) out.poiName = Srch_CutText(*name, kSrchPointNameBytes);
    if (auto address = textOf(root, "address")) out.address = Srch_CutText(*address, std::string::npos);
    if (auto post = textOf(root, "post_code")) out.postCode = Srch_CutText(*post, std::string::npos);
    if (auto tel = textOf(root, "tele_num")) out.telNum = Srch_CutText(*tel, std::string::npos);
    return out;
}

std::string Srch_CutListName(std::string_view name) {
    if (name.size() >= kSrchListNameBytes) {
        // The comma closest to the limit (bytes 254 down to 1), then the one before it.
        size_t last = 0, second = 0;
        for (size_t i = kSrchListNameBytes - 1; i >= 1 && !last; --i)
            if (name[i] == ',') last = i;
        for (size_t i = last > 1 ? last - 1 : 0; i >= 1 && !second; --i)
            if (name[i] == ',') second = i;
        // With commas at bytes 100, 180 and 240, last is 240 and second 180: 180 bytes and ")"
        // remain. A comma is one ASCII byte, so this cut never splits a character.
        if (second) {
            std::string cut(name.substr(0, second));
            cut += ')';
            return validUtf8(cut) ? cut : std::string();
        }
    }
    return Srch_CutText(name, kSrchListNameBytes);
}

std::string Srch_CutText(std::string_view text, size_t maxBytes) {
    const std::string_view kept = text.substr(0, wholeCharacters(text, maxBytes));
    return validUtf8(kept) ? std::string(kept) : std::string();
}

int32_t Srch_DirectionSector(const SrchLocation& centre, const SrchLocation& place) {
    const double dLat = static_cast<double>(place.iLatitude) - centre.iLatitude;
    const double dLon = static_cast<double>(place.iLongitude) - centre.iLongitude;
    const int a = static_cast<int>(std::atan2(dLat, dLon) * 180.0 / M_PI);
    // Adding 270 keeps the operand positive, since a goes down to -180, and turns north (90) into
    // 0.
    const int b = (a + 270) % 360;
    // 360 - b is the clockwise bearing from north, and 22.5 centres each sector on its direction.
    // North: a 90, b 0, d 22, sector 0. North-west: a 135, b 45, d 337, sector 7.
    const int d = static_cast<int>(360 - b + 22.5) % 360;
    return d / 45;
}
