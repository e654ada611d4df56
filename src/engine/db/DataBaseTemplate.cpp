/*
 * Wraps one SQLite connection: it runs statements, returns rows as DBArrange cells and builds
 * insert and create statements from such cells. Statements with values pass through prepareOne and
 * bindAll before they are stepped, while plain ones go to sqlite3_exec or, for reads, to
 * selectRows. The connection in db_ comes from openWith or is handed over through
 * open_DBBySqllite, and initDB finalises the statements in kept_ before closing it. Failed writes
 * reach noteFailedWrite, which records a lack of room in metNoRoom_.
 */
#include "engine/db/DataBaseTemplate.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "engine/db/StoreOpen.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"

namespace {

// Closes a prepared statement on every path out.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// Accepts "select 1; \n" but refuses "select 1; -- x", since a comment after the semicolon is not
// skipped. A null tail counts as nothing left.
bool onlySeparatorsLeft(const char* tail) {
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') return false;
    }
    return true;
}

// Prepares exactly one statement; a second statement in the text is refused, so that
// bound values always land where the caller meant them.
bool prepareOne(sqlite3* db, const char* sql, Stmt& stmt) {
    const char* tail = nullptr;
    // An empty text or a lone comment prepares with SQLITE_OK but gives no statement, hence the
    // second test.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt.s, &tail) != SQLITE_OK || !stmt.s) {
        UPF_DebugLog(" exec sql error:%s\n", sqlite3_errmsg(db));
        return false;
    }
    if (!onlySeparatorsLeft(tail)) {
        UPF_DebugLog(" exec sql error:%s\n", "more than one statement");
        return false;
    }
    return true;
}

// Texts and blobs are bound without a copy (SQLITE_STATIC): every caller keeps its
// values until the statement has run and been finalised or reset with its bindings
// cleared. A copy of a large value (a track's points) per statement is what a save or a
// migration would otherwise spend most of its time on.
bool bindValue(sqlite3_stmt* s, int index, const DBValue& v) {
    int rc = SQLITE_OK;
    switch (v.type()) {
        case DBType::Integer: rc = sqlite3_bind_int64(s, index, v.toInt64()); break;
        case DBType::Double: rc = sqlite3_bind_double(s, index, v.toDouble()); break;
        case DBType::Text: {
            const std::string_view t = v.textView();
            // SQLite binds a null pointer as NULL, so an empty view without data is given "" to
            // stay an empty text.
            rc = sqlite3_bind_text64(s, index, t.data() ? t.data() : "", t.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        case DBType::Blob: {
            const DBValue::Bytes* b = v.bytes();
            // A zero-length blob still binds as a blob, not as null.
            rc = b->empty() ? sqlite3_bind_zeroblob(s, index, 0)
                            : sqlite3_bind_blob64(s, index, b->data(), b->size(), SQLITE_STATIC);
            break;
        }
        default: rc = sqlite3_bind_null(s, index); break;
    }
    return rc == SQLITE_OK;
}

bool bindAll(sqlite3* db, sqlite3_stmt* s, const DBParams& params) {
    // Checked up front because SQLite would read a parameter without a value as NULL and run the
    // statement regardless.
    if (sqlite3_bind_parameter_count(s) != static_cast<int>(params.size())) {
        UPF_DebugLog(" exec sql error:%s\n", "parameter count does not match");
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to index 1.
        if (!bindValue(s, static_cast<int>(i) + 1, params[i])) {
            UPF_DebugLog(" exec sql error:%s\n", sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

// Steps a statement to its end; true when it completed.
bool runToEnd(sqlite3* db, sqlite3_stmt* s) {
    int rc;
    // Rows are stepped over and dropped, so a statement that returns some still runs to
    // completion.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        UPF_DebugLog(" exec sql error:%s\n", sqlite3_errmsg(db));
        return false;
    }
    return true;
}

// Copies the cell out, because SQLite's text and blob pointers end with the next step. The type is
// read first, as a later column call may convert the value and change what SQLite reports for it.
DBArrange readCell(sqlite3_stmt* s, int col) {
    DBArrange cell;
    cell.iType = sqlite3_column_type(s, col);
    const char* name = sqlite3_column_name(s, col);
    cell.Name = name ? name : "";
    switch (cell.iType) {
        case SQLITE_INTEGER: cell.data = DBValue(sqlite3_column_int64(s, col)); break;
        case SQLITE_FLOAT: cell.data = DBValue(sqlite3_column_double(s, col)); break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            // The length is asked for after the text, so it counts the bytes of the UTF-8 form;
            // building the string by length keeps zero bytes inside it.
            const int n = sqlite3_column_bytes(s, col);
            cell.data = DBValue(std::string(text ? text : "", text ? static_cast<size_t>(n) : 0));
            break;
        }
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(s, col);
            const int n = sqlite3_column_bytes(s, col);
            // SQLite returns null for a zero-length blob, which DBValue::blob turns into an empty
            // blob, so the cell does not become a null.
            cell.data = DBValue::blob(bytes, static_cast<size_t>(n));
            break;
        }
        default: cell.iType = DBType::Null; break;
    }
    return cell;
}

// Returns nullopt on failure and an empty list when the select ran but matched nothing; callers
// must keep the two apart. Null params means that nothing is bound.
std::optional<DBRows> selectRows(sqlite3* db, const char* sql, const DBParams* params) {
    if (!sql || !db) return std::nullopt;
    Stmt stmt;
    if (!prepareOne(db, sql, stmt)) return std::nullopt;
    if (params && !bindAll(db, stmt.s, *params)) return std::nullopt;
    DBRows rows;
    rows.reserve(10);
    const int columns = sqlite3_column_count(stmt.s);
    int rc;
    while ((rc = sqlite3_step(stmt.s)) == SQLITE_ROW) {
        DBRow row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(readCell(stmt.s, c));
        rows.push_back(std::move(row));
    }
    // An error part-way must not pass for a complete (shorter) result.
    if (rc != SQLITE_DONE) {
        UPF_DebugLog("[EDB]get data:%s\n", sqlite3_errmsg(db));
        return std::nullopt;
    }
    return rows;
}

// Takes the first column of the last row. A failed select, an empty result and a NULL cell all
// give 0, so a count of 0 does not prove that the query ran. Values beyond int are clamped:
// 3000000000 becomes 2147483647.
int countFromRows(const std::optional<DBRows>& rows) {
    if (!rows || rows->empty() || rows->back().empty()) return 0;
    const int64_t v = rows->back().front().data.toInt64();
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Table and column names are the callers' own, but are quoted all the same so that a
// name can never end the statement.
std::string quoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Gives null for DBType::Null and unknown numbers, which createTableByRow_tableName takes as a
// reason to refuse the table.
const char* columnTypeName(int type) {
    switch (type) {
        case DBType::Integer: return " integer";
        case DBType::Double: return " double";
        case DBType::Text: return " TEXT";
        case DBType::Blob: return " blob";
        default: return nullptr;
    }
}

}  // namespace

DataBaseTemplate::~DataBaseTemplate() { initDB(); }

void DataBaseTemplate::initDB() {
    // Must come before the close: with statements still open, sqlite3_close_v2 would only mark the
    // connection and keep it alive until the last of them is finalised.
    dropKeptStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    metNoRoom_ = false;
}

// Call this straight after the failure, before another call on the same connection can replace the
// error it holds.
void DataBaseTemplate::noteFailedWrite() {
    if (!db_ || !pellox::db::DB_ConnectionFailedForRoom(db_)) return;
    noteNoRoom();
}

void DataBaseTemplate::noteNoRoom() {
    // Stays set until the store is closed or opened anew.
    metNoRoom_ = true;
    // Told once a run, whichever store meets it first: every write of every store fails alike.
    if (tellsNoRoom_) pellox::notice::say(pellox::db::kDiskFullText);
}

void DataBaseTemplate::dropKeptStatements() {
    for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
    kept_.clear();
}

// Gives two answers: the return code tells whether the check could run, and the flag what it
// found. A damaged file whose check ran returns SQLITE_OK with the flag false, so callers must
// look at both.
int DB_QuickCheck(sqlite3* db, bool* sound) {
    *sound = false;
    if (!db) return SQLITE_MISUSE;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        // The first row is enough, since quick_check answers a sound file with the single row "ok"
        // and otherwise with descriptions of problems.
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            *sound = text && std::strcmp(text, "ok") == 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

int DataBaseTemplate::open_DB(const char* path) { return openWith(path, 0); }

// SQLITE_OPEN_NOMUTEX turns off SQLite's own lock on the connection, so the owner must keep two
// threads from using it at once.
int DataBaseTemplate::open_DBSerialisedByOwner(const char* path) { return openWith(path, SQLITE_OPEN_NOMUTEX); }

int DataBaseTemplate::openWith(const char* path, int extraFlags) {
    // An open store is kept and reported as success even when the path differs; call initDB first
    // to switch files.
    if (db_) return 0;
    if (!path) return SQLITE_MISUSE;
    metNoRoom_ = false;
    // A new store is made readable by the user only before SQLite fills it; its
    // journals take the same rights.
    if (path[0] != '\0' && path[0] != ':') {
        // O_EXCL makes this fail on an existing file, which keeps its content and rights. The
        // failure is ignored because sqlite3_open_v2 reports any real problem. Empty paths and
        // those starting with ":", such as ":memory:", are left out, as no file should be made for
        // them.
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | extraFlags, nullptr);
    if (rc != SQLITE_OK) {
        UPF_DebugLog("[DATAMNG]Can't open database: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        // The file could not be made or written for want of room: read before the handle,
        // which holds the cause, goes.
        const std::string file = path;
        const bool noRoom = db && pellox::db::DB_ConnectionFailedForRoom(
                                      db, std::filesystem::path(file).parent_path().string());
        // SQLite usually hands back a handle even when opening fails, and it has to be closed as
        // well; closing null does nothing.
        sqlite3_close_v2(db);
        if (noRoom) noteNoRoom();
        return rc;
    }
    db_ = db;
    return 0;
}

// Takes over the connection, which initDB or the destructor will close. Handing in the one already
// held must return early, or it would be closed and then stored.
void DataBaseTemplate::open_DBBySqllite(sqlite3* connection) {
    if (connection == db_) return;
    initDB();
    db_ = connection;
}

// Runs every statement in the text and stops at the first that fails. Those before it stay in
// effect unless the caller has opened a transaction.
int DataBaseTemplate::execSql(const char* sql) {
    if (!sql || !db_) return -1;
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        UPF_DebugLog(" exec sql error:%s\n", err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        noteFailedWrite();
        return -1;
    }
    return 0;
}

int DataBaseTemplate::execSql(const char* sql, const DBParams& params) {
    if (!sql || !db_) return -1;
    Stmt stmt;
    // A text that does not prepare or bind has written nothing, so it is not examined for lack of
    // room.
    if (!prepareOne(db_, sql, stmt) || !bindAll(db_, stmt.s, params)) return -1;
    if (runToEnd(db_, stmt.s)) return 0;
    noteFailedWrite();
    return -1;
}

// Prepares a text once and reuses it from kept_ until initDB, which suits a write repeated with
// different values. The SQL text is the key, so values belong in params; writing them into the
// text would keep one more statement for each.
int DataBaseTemplate::execKeptSql(const char* sql, const DBParams& params) {
    if (!sql || !db_) return -1;
    auto found = kept_.find(std::string_view(sql));
    if (found == kept_.end()) {
        Stmt made;
        if (!prepareOne(db_, sql, made)) return -1;
        // The exchange takes the statement away from made, whose destructor would otherwise
        // finalise what kept_ now holds.
        found = kept_.emplace(sql, std::exchange(made.s, nullptr)).first;
    }
    sqlite3_stmt* s = found->second;
    const bool bound = bindAll(db_, s, params);
    const bool done = bound && runToEnd(db_, s);
    if (bound && !done) noteFailedWrite();
    // Runs after failures too. The reset ends the statement so that it holds no lock and can be
    // bound again, and clearing the bindings drops pointers into params, which may not outlive
    // this call.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return done ? 0 : -1;
}

// SQLite does not nest these: a begin inside an open transaction returns -1. A failed commit can
// leave the transaction open, so the caller has to roll back or try again.
int DataBaseTemplate::begin_transaction() { return execSql("begin transaction;"); }
int DataBaseTemplate::commit_transaction() { return execSql("commit transaction;"); }
int DataBaseTemplate::rollback_rollback() { return execSql("rollback transaction;"); }

int DataBaseTemplate::getDataCountBySql(const char* sql) { return countFromRows(selectRows(db_, sql, nullptr)); }

int DataBaseTemplate::getDataCountBySql(const char* sql, const DBParams& params) {
    return countFromRows(selectRows(db_, sql, &params));
}

std::optional<DBRows> DataBaseTemplate::getDataBySql(const char* sql) { return selectRows(db_, sql, nullptr); }

std::optional<DBRows> DataBaseTemplate::getDataBySql(const char* sql, const DBParams& params) {
    return selectRows(db_, sql, &params);
}

// Two cells a and b for table t give insert into "t"("a", "b") values(?,?); with the values bound
// in the same order.
bool DataBaseTemplate::insertDataByArrangeData_tableName(const DBRow& cells, const char* table) {
    if (!table || !db_ || cells.empty()) return false;
    std::string sql = "insert into " + quoteName(table) + "(";
    std::string values = "values(";
    DBParams params;
    params.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const DBArrange& cell = cells[i];
        const char* sep = i + 1 < cells.size() ? ", " : ") ";
        sql += quoteName(cell.Name) + sep;
        values += i + 1 < cells.size() ? "?," : "?);";
        // The cell's type decides how its value is stored, as a typed column would.
        switch (cell.iType) {
            // A cell made by DBArrange::column has a type but no value, so it is stored as 0 or as
            // an empty text or blob; a NULL needs the type DBType::Null.
            case DBType::Integer: params.emplace_back(cell.data.toInt64()); break;
            case DBType::Double: params.emplace_back(cell.data.toDouble()); break;
            case DBType::Text: params.emplace_back(cell.data.toText()); break;
            case DBType::Blob: {
                if (cell.data.bytes()) {
                    params.push_back(cell.data);
                } else {
                    // DBValue::blob copies the bytes, so raw may go at the end of this block while
                    // params lives on until the insert has run.
                    const std::string raw = cell.data.toText();
                    params.push_back(DBValue::blob(raw.data(), raw.size()));
                }
                break;
            }
            case DBType::Null: params.emplace_back(); break;
            default:
                UPF_DebugLog("[DATAMNG]insert data to database: %s\n", "bad cell type");
                return false;
        }
    }
    sql += values;
    if (execSql(sql.c_str(), params) != 0) {
        UPF_DebugLog("[DATAMNG]insert data to database: %s\n", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// Goes on after a failed row and opens no transaction, so false can mean that some rows were
// stored. Wrap the call in begin_transaction and commit_transaction to store all or none. An empty
// list gives true.
bool DataBaseTemplate::insertDataByData_tableName(const DBRows& rows, const char* table) {
    bool all = true;
    for (const DBRow& row : rows) {
        if (!insertDataByArrangeData_tableName(row, table)) all = false;
    }
    return all;
}

// Cells id (Integer, key) and name (Text) give create table "t"("id" integer PRIMARY KEY,"name"
// TEXT); and the cells' values are not used. Mark at most one cell as key, since SQLite refuses a
// second PRIMARY KEY.
int DataBaseTemplate::createTableByRow_tableName(const DBRow& cells, const char* table) {
    if (!db_) return -1;
    if (!table || cells.empty()) return -1;
    std::string sql = "create table " + quoteName(table) + "(";
    for (size_t i = 0; i < cells.size(); ++i) {
        const char* type = columnTypeName(cells[i].iType);
        if (!type) {
            UPF_DebugLog("create table:%s\n", "bad cell type");
            return -1;
        }
        sql += quoteName(cells[i].Name) + type + (cells[i].Iskey ? " PRIMARY KEY" : "");
        sql += i + 1 < cells.size() ? "," : ");";
    }
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        UPF_DebugLog("create table:%s\n", err ? err : "");
        // Only an existing table counts as done; SQLite has no own code for it.
        const bool exists = err && std::strstr(err, "already exists");
        sqlite3_free(err);
        if (!exists) noteFailedWrite();
        // An existing table gives 0 without its columns being compared, so success does not prove
        // that it matches the cells.
        return exists ? 0 : -1;
    }
    return 0;
}
