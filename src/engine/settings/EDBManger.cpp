#include "engine/settings/EDBManger.h"

#include <string>
#include <utility>

#include "engine/db/StoreOpen.h"
#include "engine/os/UPF.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/keychain/Keychain.h"

namespace {

constexpr const char* kIntTable = "eyeecheckruned";
constexpr const char* kFloatTable = "signal_val_float";
constexpr const char* kStrTable = "signal_val_str";

// The device id's second home, outside the data folder.
constexpr int kDeviceIdSlot = EDBSettingSlot::Str::UserRegisterRecord;
constexpr const char* kDeviceIdService = "pellox.device";
constexpr const char* kDeviceIdAccount = "uuid";

bool isDeviceId(const std::string& text) {
    return !text.empty() && text != EDBSettingSlot::Str::NoAdvertisement;
}

}  // namespace

EDBManger::EDBManger(const std::string& filePath, std::string keptFolder)
    : keptFolder_(std::move(keptFolder)) {
    openStore(filePath);
}

void EDBManger::openStore(const std::string& filePath) {
    std::lock_guard<std::recursive_mutex> lock(edbLock);
    if (db_.g_handle_db() || filePath.empty()) return;
    pellox::db::StoreKind kind;
    kind.holds = "设置";
    kind.then = "，各项设置已恢复默认";
    // This connection is the file's only user, so it keeps the file's locks for as long
    // as it is open: a write then takes no lock of its own (most of its cost otherwise),
    // and the log's index lives in memory. Set before the first read, so that no
    // shared-memory index is ever made.
    kind.firstPragmas = "pragma locking_mode=EXCLUSIVE;";
    kind.prepare = [this](DataBaseTemplate&) { return prepareTables(); };
    // A store that cannot be opened leaves the kept id as it is: it is read from there.
    if (pellox::db::DB_OpenChecked(db_, filePath, kind).opened()) keepDeviceId();
}

bool EDBManger::prepareTables() {
    // Matching writes the last position at every fix: a write-ahead log with normal
    // synchronisation makes that an append without a sync of its own (the store stays
    // consistent; at worst the newest writes of a power cut are lost). Each write still
    // reaches the file when it returns.
    if (db_.execSql("pragma journal_mode=WAL; pragma synchronous=NORMAL;") != 0)
        UPF_DebugLog("[EDB]journal mode\n");

    // One transaction for the whole set-up: a fresh file then costs one sync, not 32.
    if (db_.begin_transaction() != 0) return false;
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
    if (db_.commit_transaction() == 0) return true;
    db_.rollback_rollback();
    return false;
}

void EDBManger::keepDeviceId() {
    if (keptFolder_.empty()) return;
    const std::optional<std::string> copy = keptDeviceId();
    DBValue stored;
    const bool hasId = readSlot(kStrTable, kDeviceIdSlot, &stored) > 0 && isDeviceId(stored.toText());
    if (hasId) {
        // A device updated from a version without the copy gets one now.
        if (copy != stored.toText())
            pellox::keychain::Keychain(keptFolder_).set(kDeviceIdService, kDeviceIdAccount, stored.toText());
    } else if (copy) {
        writeSlot(kStrTable, *copy, kDeviceIdSlot);
    }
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
    const int found = readSlot(kStrTable, slot, &v);
    // A store that cannot be read is no device without an id: else a new one would be
    // made and replace the kept one for good.
    if (found < 0 && slot == kDeviceIdSlot) return keptDeviceId();
    if (found == 0) return std::nullopt;
    std::string text = v.toText();
    if (text.empty()) return std::nullopt;
    return text;
}

int EDBManger::edb_db_set_single_str_val_type(const std::string& text, int slot) {
    const int written = writeSlot(kStrTable, text, slot);
    // Kept also when the store cannot take it, so that the next start finds it; but a
    // kept id is replaced only by one the store took.
    if (slot == kDeviceIdSlot && !keptFolder_.empty() && isDeviceId(text) && (written == 0 || !keptDeviceId()))
        pellox::keychain::Keychain(keptFolder_).set(kDeviceIdService, kDeviceIdAccount, text);
    return written;
}

std::optional<std::string> EDBManger::keptDeviceId() const {
    if (keptFolder_.empty()) return std::nullopt;
    const auto copy = pellox::keychain::Keychain(keptFolder_).get(kDeviceIdService, kDeviceIdAccount);
    if (!copy || !isDeviceId(*copy)) return std::nullopt;
    return copy;
}

void EDBManger::setM_edb_handle(sqlite3* handle) {
    std::lock_guard<std::recursive_mutex> lock(edbLock);
    db_.setG_handle_db(handle);
}
