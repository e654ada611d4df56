// Shared state and helpers of the EDB layer's source files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/db/DataBaseTemplate.h"
#include "engine/edb/EDB.h"
#include "engine/edb/EDBChange.h"
#include "engine/os/UPF.h"

namespace edb {

struct State {
    DataBaseTemplate user;   // userdata.db
    DataBaseTemplate track;  // usertrack.db
    EDB_EventCallback listener = nullptr;
    void* listenerArg = nullptr;
};

// Only under Lock.
State& state();

// Holds "edbsem", a recursive mutex made once for the life of the process, so that a
// call racing EDB_Close never meets a deleted lock.
UPF_Mutex edbsem();
struct Lock : UPF_ScopedLock {
    Lock() : UPF_ScopedLock(edbsem()) {}
};

// A nestable transaction (savepoint): rolled back unless committed.
class Transaction {
public:
    explicit Transaction(DataBaseTemplate& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return ok_; }
    bool commit();

private:
    DataBaseTemplate& db_;
    bool ok_ = false;
    bool done_ = false;
};

// The exact text of a fixed field (for ASCII fields such as times).
std::string fieldText(const char* field, size_t size);
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return fieldText(field, N);
}
// A UTF-8 text as GBK, cut at a character to fit a field of fieldSize bytes with its
// terminator.
std::string toGBK(std::string_view utf8, size_t fieldSize);
// The text of a fixed UTF-8 field (up to its terminator or its end) as GBK.
template <size_t N>
std::string toGBK(const char (&field)[N]) {
    return toGBK(fieldText(field, N), N);
}
// A GBK text into a fixed field as UTF-8, cut at a character within the field's size
// less one and zero-filled.
void toUTF8(const std::string& gbk, char* field, size_t size);
template <size_t N>
void toUTF8(const std::string& gbk, char (&field)[N]) {
    toUTF8(gbk, field, N);
}
void copyField(const std::string& text, char* field, size_t size);

// Writes the local time "yyyyMMddHHmmss" into the 16-byte field.
void stampNow(char (&time)[16]);

// Count of a one-column statement: -1 on an SQL error.
int count(DataBaseTemplate& db, const char* sql, const DBParams& params);
// The cell's value, or 0 / empty when the row is short.
int cellInt(const DBRow& row, size_t i);
std::string cellText(const DBRow& row, size_t i);

// A page of rows goes only into the caller's records: start and max must make sense.
inline bool pageArgsValid(int start, int max, const void* records, const int* count) {
    return start >= 0 && max >= 0 && (records || max == 0) && count;
}

// Tells the change table (type, kind, record).
void notify(int type, int kind, const void* record);

// Table set-up of a newly opened "userdata.db" (tables, defaults, the old table poi).
void prepareUserTables(DataBaseTemplate& db);
void prepareTrackTables(DataBaseTemplate& db);

// Group insertion without taking the lock again or notifying; -1 refused or failed.
int insertGroup(DataBaseTemplate& db, EDB_UserGroup* group);

// Reads user-point rows selected as (type, lon, lat, name, addrname, postcode, tel,
// appraise, time) into records.
void readPoint(const DBRow& row, EDB_UserPOI* record);
inline constexpr const char* kPointColumns = "type, lon, lat, name, addrname, postcode, tel, appraise, time";

}  // namespace edb
