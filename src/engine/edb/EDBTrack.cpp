// Recorded tracks (table trackdat of "usertrack.db").
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/edb/EDBInternal.h"

using namespace edb;

namespace {

// The points stand one after another without separators, longitude first, so point i begins at
// character 20 * i.
constexpr size_t kPointChars = 20;  // "%10d%10d"

// One right-aligned decimal field of ten characters; a damaged one reads as far as it
// is a number, within 32 bits.
int32_t readField(const char* p) {
    // The field has no terminator of its own, and the next number may follow without a blank. The
    // copy stops strtoll after ten characters; the caller must make sure that all ten are there.
    char buf[11];
    std::copy(p, p + 10, buf);
    buf[10] = 0;
    const long long v = std::strtoll(buf, nullptr, 10);
    // Ten digits can exceed 32 bits: "9999999999" becomes 2147483647. A field without digits gives
    // 0.
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int EDB_GetUserTrackGroupCnt() {
    Lock lock;
    return count(state().track, "select count (*) from trackdat;", {});
}

// Fills the list data only: the points text is not selected, and the points member of each record
// is left untouched. EDB_GetUserTrackData reads the points of one track.
int EDB_GetUserTrackGroup(int start, int max, EDB_UserTrack* tracks, int* count) {
    if (!pageArgsValid(start, max, tracks, count)) return -1;
    Lock lock;
    *count = 0;
    const auto rows = state().track.getDataBySql(
        "select id, ctime, distance, count, name, stime from trackdat order by stime desc limit ?, ?;", {start, max});
    if (!rows) return -1;
    for (const DBRow& row : *rows) {
        if (*count >= max) break;
        EDB_UserTrack& t = tracks[(*count)++];
        t.id = cellInt(row, 0);
        t.ctime = cellInt(row, 1);
        t.distance = cellInt(row, 2);
        t.count = std::max(0, cellInt(row, 3));
        toUTF8(cellText(row, 4), t.name);
        toUTF8(cellText(row, 5), t.stime);
    }
    return 0;
}

// Meant for two calls: with no points array or capacity 0 it only reports the number of points,
// then with an array of capacity points it fills them in. An unknown id succeeds with a count of
// 0.
int EDB_GetUserTrackData(int id, EDB_UserTrack* track, int capacity) {
    if (!track || capacity < 0) return -1;
    Lock lock;
    const auto rows = state().track.getDataBySql("select count, loc from trackdat where id = ? limit 1;", {id});
    if (!rows) return -1;
    if (rows->empty()) {
        track->count = 0;
        return 0;
    }
    const std::string loc = rows->front().size() > 1 ? rows->front()[1].data.toText() : std::string();
    // The stored count is believed only as far as the text holds points.
    const long long stored = std::max(0, cellInt(rows->front(), 0));
    // Whole points only: a stored count of 5 with 70 characters of text gives 70 / 20 = 3, and the
    // last ten characters are ignored.
    const long long available = std::min<long long>(stored, static_cast<long long>(loc.size() / kPointChars));
    if (!track->points || capacity == 0) {
        track->count = static_cast<int32_t>(available);
        return 0;
    }
    const int n = static_cast<int>(std::min<long long>(available, capacity));
    for (int i = 0; i < n; ++i) {
        const char* p = loc.data() + static_cast<size_t>(i) * kPointChars;
        track->points[i].lon = readField(p);
        track->points[i].lat = readField(p + 10);
    }
    // The count becomes the number written, which is less than the track holds when capacity is
    // smaller.
    track->count = n;
    return 0;
}

int EDB_CheckUserTrackData(int id) {
    Lock lock;
    const auto rows = state().track.getDataBySql("select id from trackdat where id = ? limit 1;", {id});
    if (!rows) return -1;
    // A track that is found answers with its own id, a missing one with 0.
    return rows->empty() ? 0 : cellInt(rows->front(), 0);
}

int EDB_UpdateUserTrackData(const EDB_UserTrack* track) {
    if (!track) return -1;
    Lock lock;
    DataBaseTemplate& db = state().track;
    // An update that matches no row is not an SQL error, so the count is what turns an unknown id
    // into -1. Only the name can be changed.
    if (count(db, "select count(*) from trackdat where id = ?;", {track->id}) <= 0) return -1;
    return db.execSql("update trackdat set name = ? where id = ?;", {toGBK(track->name), track->id});
}

int EDB_DeleteUserTrackData(int id) {
    Lock lock;
    return state().track.execSql("delete from trackdat where id = ?;", {id});
}
