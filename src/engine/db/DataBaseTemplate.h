// The SQLite wrapper of the engine: one object per database file, holding one
// connection. Every value that comes from outside goes into a statement as a bound
// parameter ("?" in the SQL text); the plain forms are for fixed SQL only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/db/DBArrange.h"

struct sqlite3;
struct sqlite3_stmt;

// SQLite's quick check of the whole file: SQLITE_OK with *sound true only when every page
// reads and the answer is "ok"; SQLITE_NOTADB or SQLITE_CORRUPT when the file is damaged;
// another code when the check itself could not run (a lock, no memory).
int DB_QuickCheck(sqlite3* db, bool* sound);

class DataBaseTemplate {
public:
    DataBaseTemplate() = default;
    ~DataBaseTemplate();
    DataBaseTemplate(const DataBaseTemplate&) = delete;
    DataBaseTemplate& operator=(const DataBaseTemplate&) = delete;

    // Drops (closes) any connection held.
    void initDB();
    // 0 when a connection is held afterwards (also when one was held before), else
    // SQLite's result code; a failed open keeps no connection, so it can be retried.
    int open_DB(const char* path);
    // The same for a connection whose owner lets one thread at a time use it (under a
    // lock of its own): SQLite then takes no mutex of its own at every call.
    int open_DBSerialisedByOwner(const char* path);
    // Adopts an open connection; this object closes it when released.
    void open_DBBySqllite(sqlite3* connection);
    sqlite3* g_handle_db() const { return db_; }
    void setG_handle_db(sqlite3* connection) { open_DBBySqllite(connection); }

    // 0 on success; -1 without text or connection, or on an SQL error. The plain form
    // may run several statements; the bound form runs exactly one.
    int execSql(const char* sql);
    int execSql(const char* sql, const DBParams& params);
    // The bound form with the statement prepared once and kept for the next call with the
    // same text (a write repeated at every fix costs no parse); kept until the connection
    // goes.
    int execKeptSql(const char* sql, const DBParams& params);

    int begin_transaction();
    int commit_transaction();
    int rollback_rollback();

    // The first column of the last row, as an integer; 0 when there is none or on an error.
    int getDataCountBySql(const char* sql);
    int getDataCountBySql(const char* sql, const DBParams& params);

    // The rows, each with one cell per result column; an empty list when nothing
    // matched; none without text or connection, or on an SQL error.
    std::optional<DBRows> getDataBySql(const char* sql);
    std::optional<DBRows> getDataBySql(const char* sql, const DBParams& params);

    // Inserts one row of cells (every value bound); false when it failed.
    bool insertDataByArrangeData_tableName(const DBRow& cells, const char* table);
    // Inserts every row, also after one failed; false when any failed.
    bool insertDataByData_tableName(const DBRows& rows, const char* table);
    // Creates a table whose columns are the cells (types 1 to 4). 0 when it was created
    // or already exists; -1 for a cell of another type, without connection, or on any
    // other SQL error.
    int createTableByRow_tableName(const DBRow& cells, const char* table);

    // A write that fails for want of room on the device (also an opening that cannot make
    // its file) is told to the user (once a run, the full-disk notice) unless turned off
    // here; the checked opening tells its own way. Whether it was for want of room is
    // DB_ConnectionFailedForRoom's to say (engine/db/StoreOpen.h).
    void setTellsNoRoom(bool tells) { tellsNoRoom_ = tells; }
    // A write of this connection failed for want of room since it opened, or (no connection
    // held) the last opening failed so.
    bool metNoRoom() const { return metNoRoom_; }

private:
    int openWith(const char* path, int extraFlags);
    void dropKeptStatements();
    void noteFailedWrite();
    void noteNoRoom();

    sqlite3* db_ = nullptr;
    bool tellsNoRoom_ = true;
    bool metNoRoom_ = false;
    std::map<std::string, sqlite3_stmt*, std::less<>> kept_;
};
