/*
 * Copies the rows of an old SQLite user database into plain structs, turning GBK texts into UTF-8
 * on the way. The list reads first ask hasTable, which tells a missing table (an empty result)
 * from a failing query (none), then run their select through each(), whose callback builds one
 * struct from the current row. Rows gathered before an error are dropped with the local list, so
 * the caller gets the full list or none. The object borrows the database handle and never closes
 * it, so the connection has to outlive it.
 */
#include "userdata/migrate/OldUserData.h"

#include <sqlite3.h>

#include <functional>

#include "engine/common/QJ_Lib_Common.h"
#include "engine/db/DataBaseTemplate.h"

namespace migrate {

namespace {

// The old version wrote GBK; a cell may come back as text or blob.
std::string cellGBK(sqlite3_stmt* s, int i) {
    // Taken as a blob, the bytes come out as stored, with no text conversion by SQLite. The length
    // is asked for after the pointer, so that both describe the same form of the cell.
    const void* bytes = sqlite3_column_blob(s, i);
    const int n = sqlite3_column_bytes(s, i);
    if (!bytes || n <= 0) return {};
    const std::string gbk(static_cast<const char*>(bytes), static_cast<size_t>(n));
    // A zero byte ends the old version's texts.
    const std::string text = gbk.substr(0, gbk.find('\0'));
    return text.empty() ? std::string() : QJ_Lib_Common::Instance().changeUnicodeToUTF8(text.c_str());
}

// Copies the cell's text unconverted, for columns expected to hold plain ASCII; NULL gives an
// empty string. The pointer is fetched before the length because column_text may convert the cell
// and change its size.
std::string cellAscii(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

// A NULL cell reads as 0, so callers cannot tell it from a stored zero.
int32_t cellInt(sqlite3_stmt* s, int i) { return static_cast<int32_t>(sqlite3_column_int64(s, i)); }

// Runs a statement with integer parameters, calling `row` per result row.
bool each(sqlite3* db, const char* sql, std::initializer_list<int64_t> params,
          const std::function<void(sqlite3_stmt*)>& row) {
    if (!db) return false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    int n = 1;
    // SQLite numbers its parameters from 1, and the values fill the placeholders in the order of
    // the list.
    for (int64_t p : params) sqlite3_bind_int64(s, n++, p);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
    // The loop also ends on an error such as a busy or damaged file; only SQLITE_DONE means that
    // the rows were all seen. On false the callback may already have run for some of them.
    return rc == SQLITE_DONE;
}

std::optional<int> countOf(sqlite3* db, const char* sql, std::initializer_list<int64_t> params) {
    int n = 0;
    if (!each(db, sql, params, [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 0); })) return std::nullopt;
    return n;
}

// The index of each named column of the statement's result, -1 when absent.
std::vector<int> columnsNamed(sqlite3_stmt* s, std::initializer_list<const char*> names) {
    // The result keeps the order of `names`, so callers index it by position. For a table with
    // columns (Skip, autologin), asking for autologin, skip, loginaccount gives {1, 0, -1}: case
    // is ignored, and the absent name holds its place.
    std::vector<int> at;
    for (const char* name : names) {
        int found = -1;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const char* c = sqlite3_column_name(s, i);
            if (c && sqlite3_stricmp(c, name) == 0) found = i;
        }
        at.push_back(found);
    }
    return at;
}

}  // namespace

// Needs both the check to run and its verdict to be good: a check that ran but found damage gives
// false, as does one that could not run.
bool OldUserData::readsWhole() const {
    bool sound = false;
    return DB_QuickCheck(db_, &sound) == SQLITE_OK && sound;
}

std::optional<bool> OldUserData::hasTable(const char* table) const {
    if (!db_) return std::nullopt;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "select 1 from sqlite_master where type = 'table' and name = ?;", -1, &s, nullptr) !=
        SQLITE_OK)
        return std::nullopt;
    // SQLITE_STATIC lets SQLite use the caller's string without copying it, which holds because
    // the statement is finalized before this method returns.
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    // A row means the table exists and DONE means it does not. Another code means the list itself
    // could not be read, which must not pass for a missing table.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
    return rc == SQLITE_ROW;
}

std::optional<int> OldUserData::groupCount() const {
    const auto present = hasTable("poigroup");
    // Unknown stays none, while a table known to be missing counts as 0; the select would fail on
    // it and turn that 0 into none.
    if (!present || !*present) return present ? std::optional<int>(0) : std::nullopt;
    return countOf(db_, "select count(*) from poigroup;", {});
}

std::optional<std::vector<OldGroup>> OldUserData::groups() const {
    std::vector<OldGroup> out;
    const auto present = hasTable("poigroup");
    if (!present || !*present) return present ? std::optional(out) : std::nullopt;
    if (!each(db_, "select type, def, name from poigroup order by type;", {}, [&](sqlite3_stmt* s) {
            out.push_back({cellInt(s, 0), cellInt(s, 1), cellGBK(s, 2)});
        }))
        return std::nullopt;
    return out;
}

std::optional<int> OldUserData::groupsOfType(int32_t type) const {
    return countOf(db_, "select count(*) from poigroup where type = ?;", {type});
}

std::optional<std::vector<OldPoint>> OldUserData::points(int32_t type) const {
    std::vector<OldPoint> out;
    const auto present = hasTable("userpoi");
    if (!present || !*present) return present ? std::optional(out) : std::nullopt;
    if (!each(db_,
              "select type, lon, lat, name, addrname, postcode, tel, appraise, time from userpoi where type = ? "
              "order by rowid;",
              {type}, [&](sqlite3_stmt* s) {
                  // The cells follow the field order of OldPoint, since the struct is filled by
                  // position: addrname goes to address, tel to phone and appraise to comment. A
                  // change to the select or to the struct has to be made in both.
                  out.push_back({cellInt(s, 0), cellInt(s, 1), cellInt(s, 2), cellGBK(s, 3), cellGBK(s, 4),
                                 cellGBK(s, 5), cellGBK(s, 6), cellGBK(s, 7), cellAscii(s, 8)});
              }))
        return std::nullopt;
    return out;
}

std::optional<std::vector<OldTrack>> OldUserData::tracks() const {
    std::vector<OldTrack> out;
    const auto present = hasTable("trackdat");
    if (!present || !*present) return present ? std::optional(out) : std::nullopt;
    if (!each(db_, "select id, ctime, distance, count, name, stime, loc from trackdat order by rowid;", {},
              [&](sqlite3_stmt* s) {
                  // Column 3, the stored count, goes to parseOldPoints beside the loc text and is
                  // not kept in OldTrack; that is why the cells used for the struct skip from 2 to
                  // 4.
                  const std::string loc = cellAscii(s, 6);
                  out.push_back({cellInt(s, 0), cellInt(s, 1), cellInt(s, 2), cellGBK(s, 4), cellAscii(s, 5),
                                 parseOldPoints(loc, sqlite3_column_int64(s, 3))});
              }))
        return std::nullopt;
    return out;
}

std::optional<std::vector<std::string>> OldUserData::accountHistory() const {
    std::vector<std::string> out;
    const auto present = hasTable("qjuseraccounttable");
    if (!present || !*present) return present ? std::optional(out) : std::nullopt;
    if (!each(db_, "select * from qjuseraccounttable;", {}, [&](sqlite3_stmt* s) {
            // The column is taken by position, not by name, so the table must have exactly one.
            // With another layout the rows are passed over and the read still succeeds with an
            // empty list.
            if (sqlite3_column_count(s) == 1) out.push_back(cellGBK(s, 0));
        }))
        return std::nullopt;
    return out;
}

std::optional<std::vector<OldLoginSettings>> OldUserData::loginSettings() const {
    std::vector<OldLoginSettings> out;
    const auto present = hasTable("qjusersettable");
    if (!present || !*present) return present ? std::optional(out) : std::nullopt;
    if (!each(db_, "select * from qjusersettable;", {}, [&](sqlite3_stmt* s) {
            // Selecting * and looking the names up lets a table without one of these columns still
            // be read; naming it in the select would fail the whole query. An absent column leaves
            // its optional unset, whereas a NULL cell in a present one sets it to 0 or an empty
            // text.
            const std::vector<int> at = columnsNamed(s, {"autologin", "skip", "loginaccount"});
            OldLoginSettings row;
            if (at[0] >= 0) row.autologin = cellInt(s, at[0]);
            if (at[1] >= 0) row.skip = cellInt(s, at[1]);
            if (at[2] >= 0) row.loginaccount = cellGBK(s, at[2]);
            out.push_back(row);
        }))
        return std::nullopt;
    return out;
}

std::optional<std::vector<OldOauth>> OldUserData::oauth() const {
    std::vector<OldOauth> out;
    const auto present = hasTable("useroauthinfo");
    if (!present || !*present) return present ? std::optional(out) : std::nullopt;
    if (!each(db_, "select * from useroauthinfo;", {}, [&](sqlite3_stmt* s) {
            const std::vector<int> at = columnsNamed(s, {"userid", "accesstoken", "refreshtoken", "expiretime"});
            OldOauth row;
            if (at[0] >= 0) row.userid = cellGBK(s, at[0]);
            if (at[1] >= 0) row.accesstoken = cellAscii(s, at[1]);
            if (at[2] >= 0) row.refreshtoken = cellAscii(s, at[2]);
            // Read at its full 64 bits, unlike the cells that go through cellInt. As in
            // loginSettings, an absent column leaves the field's default.
            if (at[3] >= 0) row.expiretime = sqlite3_column_int64(s, at[3]);
            out.push_back(row);
        }))
        return std::nullopt;
    return out;
}

// Takes no parameters and returns no rows, so the text must be complete SQL. The method is const
// because it leaves the handle itself alone, though the statement may change the database.
bool OldUserData::exec(const char* sql) const {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace migrate
