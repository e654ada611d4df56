// The request and reply items of the user-data protocol.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "userdata/account/UserQJService.h"
#include "userdata/sync/SyncText.h"
#include "userdata/sync/UserDataShareService.h"

using nlohmann::json;

namespace {

// One degree is 9,216,000 units, so 180 degrees is 1,658,880,000, which fits an int32_t.
constexpr double kUnitsPerDegree = 2560.0 * 3600.0;

double degrees(int32_t units) { return units / 2560.0 / 3600.0; }

// Degrees to units, truncated toward zero (to the nearest unit for track points, whose
// fourteen decimals would otherwise lose a unit on the way back); none outside a
// coordinate's range.
std::optional<int32_t> units(double deg, bool nearest = false) {
    // Checked before the cast below, since converting a NaN or a value too large for int32_t is
    // undefined. Latitude gets the same 180 degree limit as longitude.
    if (!std::isfinite(deg) || std::fabs(deg) > 180.0) return std::nullopt;
    const double v = deg * kUnitsPerDegree;
    // One unit written with fourteen decimals is 0.00000010850694 degrees, which times 9,216,000
    // gives 0.99999996: truncation would make it 0, rounding brings back 1.
    return static_cast<int32_t>(nearest ? std::round(v) : std::trunc(v));
}

OptText text(const json& item, const char* key) { return UserQJService::parseStringJsonNode_key(&item, key); }

// None when the read fails, so a caller can tell a missing number from a real 0.
std::optional<double> number(const json& item, const char* key) {
    double v = 0;
    if (!UserQJService::parseDoubleJsonNode_key_result(&item, key, &v)) return std::nullopt;
    return v;
}

// The outcome of the read is ignored, so callers cannot tell a failed read from a value that was
// sent.
int64_t integer(const json& item, const char* key) {
    int64_t v = 0;
    UserQJService::parseIntJsonNode_key_result(&item, key, &v);
    return v;
}

// Compares in 64 bits and cuts to the nearest limit instead of wrapping: for uint32_t, -1 becomes
// 0 and 5,000,000,000 becomes 4,294,967,295. T's limits must themselves fit an int64_t.
template <typename T>
T clamped(int64_t v) {
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v > static_cast<int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// Needs both coordinates, each within range; one alone gives no position. Note the order in the
// constructor: longitude first.
std::optional<GeoLocation> position(const json& item, bool nearest = false) {
    const auto lat = number(item, "lat");
    const auto lon = number(item, "lon");
    if (!lat || !lon) return std::nullopt;
    const auto la = units(*lat, nearest);
    const auto lo = units(*lon, nearest);
    if (!la || !lo) return std::nullopt;
    return GeoLocation(*lo, *la);
}

// Latitude first, as one text: latitude 9,216,000 and longitude 18,432,000 give
// "1.000000,2.000000". The sixth decimal is worth about 9 units, so a position sent this way can
// shift by a few units.
std::string loc(const GeoLocation& p) {
    return synctext::fixed6(degrees(p.latitude)) + "," + synctext::fixed6(degrees(p.longitude));
}

// The reply's number becomes the six-decimal text the records keep; a missing time gives
// "0.000000".
std::string timeText(const json& item) { return synctext::fixed6(number(item, "time").value_or(0)); }

// The ten-character integer at `at`, after leading blanks; 0 when it is none.
int32_t field(const std::string& geometry, size_t at) {
    size_t i = at;
    // The caller must make sure that ten characters exist from `at`; nothing here checks the
    // length.
    const size_t end = at + 10;
    while (i < end && geometry[i] == ' ') ++i;
    int32_t v = 0;
    // from_chars leaves v alone when it finds no number or one too large, which is how a blank
    // cell ends as 0. It stops at the first character that is not part of the number.
    std::from_chars(geometry.data() + i, geometry.data() + end, v);
    return v;
}

// Reads the fields that marks and destinations share. The id and the position are required and
// tested before the record is touched; other missing texts become empty. The group is left to the
// callers.
bool parsePoint(const json& item, UserPointRecord& record) {
    const auto id = text(item, "infoid");
    const auto pos = position(item);
    if (!id || !pos) return false;
    record.infoID = *id;
    record.stPos = *pos;
    record.name = text(item, "name").value_or("");
    record.Address = text(item, "address").value_or("");
    record.ZipCode = text(item, "zipcode").value_or("");
    record.phone = text(item, "phone").value_or("");
    record.appraise = text(item, "appraise").value_or("");
    record.time = timeText(item);
    return true;
}

void makePoint(const UserPointRecord& record, json& item) {
    item["infoid"] = record.infoID;
    item["name"] = record.name;
    item["loc"] = loc(record.stPos);
    item["address"] = record.Address;
    item["zipcode"] = record.ZipCode;
    item["phone"] = record.phone;
    item["appraise"] = record.appraise;
    item["time"] = record.time;
}

// Appends one object per record to what the array already holds; a value of another kind, such as
// a fresh null, is replaced by an empty array first.
template <typename Record, typename Make>
void makeList(json& array, const std::vector<Record>& records, Make make) {
    if (!array.is_array()) array = json::array();
    for (const Record& r : records) {
        json item = json::object();
        make(r, item);
        array.push_back(std::move(item));
    }
}

}  // namespace

// Reads the stored track geometry as cells of twenty characters, ten for the longitude and then
// ten for the latitude. The division drops an incomplete tail: 45 characters give two points.
json UserDataShareService::geometryToPoints(const std::string& geometry) {
    json points = json::array();
    const size_t n = geometry.size() / 20;
    for (size_t i = 0; i < n; ++i) {
        const int32_t lon = field(geometry, 20 * i);
        const int32_t lat = field(geometry, 20 * i + 10);
        // The coordinates go out as text, not as JSON numbers, to keep all fourteen decimals. The
        // nested braces make an object because both inner pairs start with a string.
        points.push_back({{"lat", synctext::fixed14(degrees(lat))}, {"lon", synctext::fixed14(degrees(lon))}});
    }
    return points;
}

void UserDataShareService::makeupUserDataMarkItem_jsonData(const UserPointRecord& mark, json& item) {
    makePoint(mark, item);
    // A mark without a group goes out with no "infotype" key at all, rather than with an empty
    // one.
    if (mark.groupName) item["infotype"] = *mark.groupName;
}

void UserDataShareService::makeupUserDataDestItem_jsonData(const UserPointRecord& dest, json& item) {
    makePoint(dest, item);
    if (dest.groupName) item["infotype"] = *dest.groupName;
}

void UserDataShareService::makeupUserDataEyeeItem_jsonData(const userEeyeInfo& eye, json& item) {
    item["infoid"] = eye.infoID;
    item["name"] = eye.name;
    item["loc"] = loc(eye.stPos);
    // The direction is cut to a whole number, 359.9 to "359"; NaN and infinity are sent as "0".
    item["dir"] = std::to_string(std::isfinite(eye.dir) ? static_cast<int64_t>(eye.dir) : 0);
    item["code"] = std::to_string(eye.code);
    item["speed"] = std::to_string(eye.speed);
    item["time"] = eye.time;
}

void UserDataShareService::makeupUserDataTrackItem_jsonData_operationType(const userTrackInfo& track, json& item,
                                                                           int32_t operation) {
    item["infoid"] = track.infoID;
    item["name"] = track.name;
    // A change to a track sends its id and name alone; the times, the length and the points go up
    // just with a new track.
    if (operation == UserDataOperationType::Update) return;
    item["infotype"] = "track";
    item["start_time"] = track.start_time;
    // The record holds thousandths of the protocol's unit; the integer division drops the rest, so
    // 90,500 is sent as "90".
    item["travel_time"] = std::to_string(track.travel_time / 1000);
    item["distince"] = std::to_string(track.distince);
    item["points"] = geometryToPoints(track.points);
}

void UserDataShareService::makeUserDataMarkJsonData_markData(json& array, const std::vector<UserDataCollectInf>& marks) {
    makeList(array, marks, [](const UserDataCollectInf& r, json& item) { makeupUserDataMarkItem_jsonData(r, item); });
}

void UserDataShareService::makeUserDataDestJsonData_markData(json& array,
                                                             const std::vector<UserDataHistoryDestInfo>& dests) {
    makeList(array, dests, [](const UserDataHistoryDestInfo& r, json& item) { makeupUserDataDestItem_jsonData(r, item); });
}

void UserDataShareService::makeUserDataEyeeJsonData_markData(json& array, const std::vector<userEeyeInfo>& eyes) {
    makeList(array, eyes, [](const userEeyeInfo& r, json& item) { makeupUserDataEyeeItem_jsonData(r, item); });
}

void UserDataShareService::makeUserDataTrackJsonData_trackData_operationType(json& array,
                                                                             const std::vector<userTrackInfo>& tracks,
                                                                             int32_t operation) {
    // Tracks need the operation as well, so the lambda carries it to the item builder, which
    // decides between the short and the full form.
    makeList(array, tracks, [operation](const userTrackInfo& r, json& item) {
        makeupUserDataTrackItem_jsonData_operationType(r, item, operation);
    });
}

bool UserDataShareService::parseUserDataMarkItem_JsonItme(const json& item, UserDataCollectInf& mark) {
    const auto group = text(item, "infotype");
    // The group is tested first, so a mark without an "infotype" is refused before any field is
    // written.
    if (!group || !parsePoint(item, mark)) return false;
    mark.groupName = *group;
    return true;
}

bool UserDataShareService::parseUserDataDestItem_JsonItme(const json& item, UserDataHistoryDestInfo& dest) {
    if (!parsePoint(item, dest)) return false;
    // The type is set to a constant; an "infotype" in the reply is not looked at for destinations.
    dest.iType = kHistoryDestType;
    return true;
}

bool UserDataShareService::parseUserDataEyeeItem_JsonItme(const json& item, userEeyeInfo& eye) {
    const auto id = text(item, "infoid");
    const auto category = text(item, "category");
    const auto pos = position(item);
    // Unlike the other fields, which fall back to empty or 0, these three are required. The
    // category matters because one store holds the records of both camera categories.
    if (!id || !category || !pos) return false;
    eye.infoID = *id;
    eye.category = *category;
    eye.stPos = *pos;
    eye.name = text(item, "name").value_or("");
    const double dir = number(item, "dir").value_or(0);
    // A direction that is not finite, or is a million or more in size, is taken as 0.
    eye.dir = std::isfinite(dir) && std::fabs(dir) < 1e6 ? static_cast<float>(dir) : 0.0f;
    eye.code = clamped<int32_t>(integer(item, "code"));
    eye.speed = clamped<int32_t>(integer(item, "speed"));
    eye.time = timeText(item);
    return true;
}

// Only the id is required. The points are not read here: they come in a separate reply, through
// parseUserDataTrackGeom_result.
bool UserDataShareService::parseUserDataTrackItem_JsonItme(const json& item, userTrackInfo& track) {
    const auto id = text(item, "infoid");
    if (!id) return false;
    track.infoID = *id;
    track.category = text(item, "category").value_or("");
    track.infotype = text(item, "infotype").value_or("");
    track.name = text(item, "name").value_or("");
    track.start_time = text(item, "start_time").value_or("");
    const int64_t seconds = integer(item, "travel_time");
    // The range is tested before multiplying, as the product could overflow int64_t. Negative
    // times become 0, and too large ones end at the uint32_t limit: 4,294,967 gives 4,294,967,000,
    // while 4,294,968 gives 4,294,967,295.
    track.travel_time = clamped<uint32_t>(seconds > INT64_MAX / 1000 || seconds < 0 ? (seconds < 0 ? 0 : INT64_MAX)
                                                                                   : seconds * 1000);
    track.distince = clamped<uint32_t>(integer(item, "distince"));
    return true;
}

bool UserDataShareService::parseUserDataTrackGeom_result(const json& item, userTrackInfo& track) {
    const auto id = text(item, "infoid");
    if (!id || !item.is_object()) return false;
    const auto points = item.find("points");
    // A track without points is refused and so stays out of the received list;
    // downloadUserDataGeom then leaves its state as it was, and it is asked for again.
    if (points == item.end() || !points->is_array() || points->empty()) return false;
    track.infoID = *id;
    track.points.clear();
    for (const json& p : *points) {
        if (!p.is_object()) continue;
        // Rounds to the nearest unit, so that points written by geometryToPoints come back
        // unchanged. A point without a valid position is skipped and the others keep their order.
        const auto pos = position(p, true);
        if (!pos) continue;
        char cell[32];
        // Longitude goes before latitude, the order in which geometryToPoints reads them back.
        std::snprintf(cell, sizeof cell, "%10d%10d", pos->longitude, pos->latitude);
        track.points += cell;
    }
    return true;
}
