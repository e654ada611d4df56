#include "engine/settings/EDBManger.h"

#include <string>

#include "engine/os/UPF.h"
#include "engine/settings/EDBSettingSlot.h"

namespace {

constexpr const char* kIntTable = "eyeecheckruned";
constexpr const char* kFloatTable = "signal_val_float";
constexpr const char* kStrTable = "signal_val_str";

}  // namespace

EDBManger::EDBManger(const std::string& filePath) { openStore(filePath); }

void EDBManger::openStore(const std::string& filePath) {
    std::lock_guard<std::recursive_mutex> lock(edbLock);
    if (db_.g_handle_db()) return;
    if (filePath.empty() || db_.open_DB(filePath.c_str()) != 0) return;
    // Matching writes the last position at every fix: a write-ahead log with normal
    // synchronisation makes that an append without a sync of its own (the store stays
    // consistent; at worst the newest writes of a power cut are lost). This connection is
    // the file's only user, so it keeps the file's locks for as long as it is open: a
    // write then takes no lock of its own (most of its cost otherwise), and the log's
    // index lives in memory. Each write still reaches the file when it returns. Set
    // before the first read, so that no shared-memory index is ever made.
    if (db_.execSql("pragma locking_mode=EXCLUSIVE; pragma journal_mode=WAL; pragma synchronous=NORMAL;") != 0)
        UPF_DebugLog("[EDB]journal mode:%s\n", filePath.c_str());

    // One transaction for the whole set-up: a fresh file then costs one sync, not 32.
    const bool inTransaction = db_.begin_transaction() == 0;
    struct Table {
        const char* name;
        const char* create;
        int count;
        DBValue def;
    };
    const Table tables[] = {
        {kIntTable, "create table eyeecheckruned(isruned integer, position integer);", EDBSettingSlot::Int::Count, 0},
        {kFloatTable, "create table signal_val_float(isruned double, position integer);",
         EDBSettingSlot::Float::Count, 0.0},
        {kStrTable, "create table signal_val_str(isruned TEXT, position integer);", EDBSettingSlot::Str::Count,
         EDBSettingSlot::Str::NoAdvertisement},
    };
    for (const Table& t : tables) {
        // An existing table is the normal case on every later start.
        if (db_.execSql(t.create) != 0) UPF_DebugLog("[EDB]create table:%s\n", t.name);
        addMissingRows(t.name, t.count, t.def);
    }
    if (inTransaction && db_.commit_transaction() != 0) db_.rollback_rollback();
}

void EDBManger::addMissingRows(const char* table, int count, const DBValue& def) {
    const std::string countSql = std::string("select count(*) from ") + table + " where position = ?;";
    const std::string insertSql = std::string("insert into ") + table + " (isruned, position) values (?, ?);";
    for (int slot = 0; slot < count; ++slot) {
        if (db_.getDataCountBySql(countSql.c_str(), {slot}) < 1) {
            if (db_.execSql(insertSql.c_str(), {def, slot}) != 0) UPF_DebugLog("[EDB]insert table:%s\n", table);
        }
    }
}

int EDBManger::readSlot(const char* table, int slot, DBValue* value) {
    const std::string sql = std::string("select isruned from ") + table + " where position = ?;";
    std::lock_guard<std::recursive_mutex> lock(edbLock);
    const auto rows = db_.getDataBySql(sql.c_str(), {slot});
    if (!rows) {
        UPF_DebugLog("[EDB]get data:%s\n", table);
        return -1;
    }
    if (rows->empty() || rows->front().empty()) return 0;
    *value = rows->front().front().data;
    return 1;
}

int EDBManger::writeSlot(const char* table, DBValue value, int slot) {
    const std::string sql = std::string("update ") + table + " set isruned = ? where position = ?;";
    std::lock_guard<std::recursive_mutex> lock(edbLock);
    if (db_.execKeptSql(sql.c_str(), {std::move(value), slot}) != 0) {
        UPF_DebugLog("[EDB]update table:%s\n", table);
        return -1;
    }
    return 0;
}

int EDBManger::edb_db_get_single_val(int slot) {
    DBValue v;
    const int found = readSlot(kIntTable, slot, &v);
    if (found <= 0) return found;
    return static_cast<int>(v.toInt64());
}

int EDBManger::edb_db_set_single_val_type(int value, int slot) { return writeSlot(kIntTable, value, slot); }

double EDBManger::edb_db_get_single_val_float(int slot) {
    DBValue v;
    const int found = readSlot(kFloatTable, slot, &v);
    if (found <= 0) return found;
    return v.toDouble();
}

bool EDBManger::edb_db_set_single_val_float_type(double value, int slot) {
    return writeSlot(kFloatTable, value, slot) == 0;
}

std::optional<std::string> EDBManger::edb_db_get_single_val_str(int slot) {
    DBValue v;
    if (readSlot(kStrTable, slot, &v) <= 0) return std::nullopt;
    std::string text = v.toText();
    if (text.empty()) return std::nullopt;
    return text;
}

int EDBManger::edb_db_set_single_str_val_type(const std::string& text, int slot) {
    return writeSlot(kStrTable, text, slot);
}

void EDBManger::setM_edb_handle(sqlite3* handle) {
    std::lock_guard<std::recursive_mutex> lock(edbLock);
    db_.setG_handle_db(handle);
}
