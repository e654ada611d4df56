// Input histories (table history of "userdata.db") and the clearing of all user data.
#include <climits>
#include <set>
#include <string>

#include "engine/edb/EDBInternal.h"

using namespace edb;

namespace {

constexpr size_t kInput = sizeof(EDB_UserHistory::input);

// The ids of kind k, k*100 to k*100+5; false for a kind whose ids do not fit a record.
bool idRange(int kind, int* lo, int* hi) {
    // The limit keeps kind * 100 + 5 within an int: the largest kind, 21474836, ends at
    // 2147483605. Kind 3 covers 300 to 305.
    if (kind < 0 || kind > (INT_MAX - 5) / 100) return false;
    *lo = kind * 100;
    *hi = *lo + 5;
    return true;
}

// The new time is handed back through the array, so a caller can show the stamp that was stored.
int updateEntry(DataBaseTemplate& db, int id, const std::string& gbkInput, char (&time)[16]) {
    stampNow(time);
    return db.execSql("update history set input = ?, time = ? where id = ?;", {gbkInput, fieldText(time), id});
}

}  // namespace

int EDB_GetUserHistoryDataCnt(int kind) {
    int lo, hi;
    if (!idRange(kind, &lo, &hi)) return -1;
    Lock lock;
    return count(state().user, "select count(*) from history where (id >= ?) and (id <= ?);", {lo, hi});
}

int EDB_GetUserHistoryData(int kind, EDB_UserHistory* entries, int* count) {
    int lo, hi;
    if (!entries || !count || !idRange(kind, &lo, &hi)) return -1;
    Lock lock;
    *count = 0;
    // Equal times are common, as stamps count whole seconds; the id then settles the order. The
    // limit matches the records the caller's array must hold.
    const auto rows = state().user.getDataBySql(
        "select id, input, time from history where (id >= ?) and (id <= ?) order by time desc, id desc limit ?;",
        {lo, hi, EDB_HISTORY_READ_MAX});
    if (!rows) return -1;
    for (const DBRow& row : *rows) {
        if (*count >= EDB_HISTORY_READ_MAX) break;
        EDB_UserHistory& h = entries[(*count)++];
        h.id = cellInt(row, 0);
        toUTF8(cellText(row, 1), h.input);
        toUTF8(cellText(row, 2), h.time);
    }
    return 0;
}

// A text is kept once per kind: entering it again only renews its time, which moves it to the
// front. A new text takes a free id or, when the kind is full, overwrites the oldest entry.
int EDB_InsertUserHistoryData(int kind, const char* input) {
    int lo, hi;
    if (!input || !idRange(kind, &lo, &hi)) return -1;
    Lock lock;
    DataBaseTemplate& db = state().user;
    const std::string text = toGBK(input, kInput);
    // The order matters below: newest first puts the entry to be overwritten at the back.
    const auto rows = db.getDataBySql(
        "select id, input from history where (id >= ?) and (id <= ?) order by time desc, id desc;", {lo, hi});
    if (!rows) return -1;
    char time[16];
    for (const DBRow& row : *rows) {
        // Compared in GBK after the cut to the field's size, so two long inputs that differ only
        // past the cut count as the same entry.
        if (cellText(row, 1) == text) return updateEntry(db, cellInt(row, 0), text, time);
    }
    if (static_cast<int>(rows->size()) >= EDB_HISTORY_MAX) return updateEntry(db, cellInt(rows->back(), 0), text, time);
    // Fewer than five entries: one of the five ids is free.
    std::set<int> used;
    // With 200, 201 and 203 in use, the new entry gets 202. At most four ids are taken here, so
    // the search ends at lo + 4 at the latest.
    for (const DBRow& row : *rows) used.insert(cellInt(row, 0));
    int id = lo;
    while (used.count(id)) ++id;
    stampNow(time);
    return db.execSql("insert into history (id, input, time) values (?, ?, ?);", {id, text, fieldText(time)});
}

// The entry is found by its id alone. Its time field is written only after the update succeeded,
// so a failure leaves the caller's record as it was.
int EDB_UpdateUserHistoryData(EDB_UserHistory* entry) {
    if (!entry) return -1;
    Lock lock;
    char time[16];
    if (updateEntry(state().user, entry->id, toGBK(entry->input), time) != 0) return -1;
    copyField(fieldText(time), entry->time, sizeof entry->time);
    return 0;
}

int EDB_DeleteUserHistoryData(const EDB_UserHistory* entry) {
    if (!entry) return -1;
    Lock lock;
    return state().user.execSql("delete from history where id = ?;", {entry->id});
}

int EDB_ClearUserHistoryData(int kind) {
    int lo, hi;
    if (!idRange(kind, &lo, &hi)) return -1;
    Lock lock;
    return state().user.execSql("delete from history where (id >= ?) and (id <= ?);", {lo, hi});
}

// The flags can be combined, and each delete stands alone: when one fails the other is still tried
// and keeps its effect, while the result is -1. Listeners hear only of cleared points, not of
// histories.
int EDB_ClearData(int flags) {
    Lock lock;
    DataBaseTemplate& db = state().user;
    int result = 0;
    if (flags & EDB_CLEAR_POINTS) {
        if (db.execSql("delete from userpoi;") == 0) {
            notify(0, EDB_CHANGE_CLEAR, nullptr);
        } else {
            result = -1;
        }
    }
    if ((flags & EDB_CLEAR_HISTORY) && db.execSql("delete from history;") != 0) result = -1;
    return result;
}
