/*
 * Turns a road or intersection reply into records, and holds the road-name filter and the
 * direction from one point to another. The parser checks the status, then the total and the list,
 * and reads at most a page of entries. Inside an entry a missing or ill-typed field becomes 0 or
 * an empty text, whereas a missing status, total or list ends the parse without records. Nothing
 * is kept between calls.
 */
#include "search/road/RoadReply.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "search/hub/SrchReply.h"

namespace {

using Json = nlohmann::json;

std::optional<int64_t> integerOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Tested before the cast, which is undefined for a value that does not fit; a fraction is
        // cut, so 12.9 gives 12. Whatever this function returns fits int32_t, which int32Of relies
        // on.
        if (!std::isfinite(d) || std::fabs(d) > 2e9) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    const int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return v;
}

int32_t int32Of(const Json& object, const char* key) {
    return static_cast<int32_t>(integerOf(object, key).value_or(0));
}

std::string nameOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return Srch_CutText(it->get_ref<const std::string&>(), kRoadNameBytes);
}

}  // namespace

int32_t Road_Direction(const SrchLocation& origin, const SrchLocation& place) {
    // Worked out in double, as the difference of two int32_t values can overflow.
    const double dx = static_cast<double>(place.iLongitude) - origin.iLongitude;
    const double dy = static_cast<double>(place.iLatitude) - origin.iLatitude;
    // atan2 counts counter-clockwise from east; the next steps turn that into 45-degree sectors
    // clockwise from north. North (90) gives 0, east (0) 2, south (-90) 4 and west (180) 6. The
    // 22.5 centres each sector on its direction. Two equal points count as east.
    const int t = static_cast<int>(std::atan2(dy, dx) * 180.0 / M_PI);
    const int u = ((t + 270) % 360 + 360) % 360;
    const int w = static_cast<int>(360 - u + 22.5);
    return (w % 360) / 45;
}

std::optional<std::string> Road_FilterName(std::optional<std::string_view> name) {
    if (!name) return std::nullopt;
    std::string kept;
    for (char c : *name)
        if (c == '\0' || !strchr("%\\ ,\"&#+?/=\r\n\t\v", c)) kept += c;
    if (kept.empty()) return std::nullopt;
    return kept;
}

RoadReply Road_ParseReply(const char* data, size_t length, bool intersections, int32_t pageCnt,
                          const SrchLocation& origin) {
    RoadReply out;
    if (!data) return out;
    const Json root = Json::parse(data, data + length, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return out;
    const auto message = integerOf(root, "message");
    if (!message || *message == -1) return out;
    if (*message == 1) {
        out.code = 2;
        return out;
    }
    const auto total = integerOf(root, "all_size");
    const auto list = root.find("data");
    if (!total || list == root.end()) return out;
    out.total = *total >= kSrchMaxTotal ? kSrchMaxTotal : static_cast<int32_t>(*total);
    // Anything but an array or object counts as 0 entries; the loop would otherwise visit a lone
    // value once. A negative pageCnt sets no limit.
    size_t n = list->is_array() || list->is_object() ? list->size() : 0;
    if (pageCnt >= 0 && static_cast<size_t>(pageCnt) < n) n = static_cast<size_t>(pageCnt);
    out.code = 0;
    size_t i = 0;
    for (const Json& item : *list) {
        if (i++ >= n) break;
        // An entry that is not an object still makes a record, with zero coordinates and empty
        // names, so the later ones keep their place in the page.
        const Json& o = item.is_object() ? item : Json::object();
        if (intersections) {
            IntersecionSearchResult r;
            r.m_iCityCode = int32Of(o, "admin_code");
            r.m_stGeom = {int32Of(o, "lon"), int32Of(o, "lat")};
            r.m_iDirection = Road_Direction(origin, r.m_stGeom);
            r.m_iDistance = int32Of(o, "distance");
            r.m_strMainRdName = nameOf(o, "fname");
            r.m_strSecondRdName = nameOf(o, "sname");
            out.intersections.push_back(std::move(r));
        } else {
            out.roads.push_back({int32Of(o, "admin_code"), nameOf(o, "fname")});
        }
    }
    return out;
}
