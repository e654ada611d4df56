// The settings store: integers, doubles and texts in numbered slots (EDBSettingSlot.h)
// of the database "setting" in the data folder. Any thread may call it; every
// operation runs one bound statement under the store's lock. The store holds its file
// exclusively while it is open: no other connection may open the same file meanwhile.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "engine/db/DataBaseTemplate.h"

class EDBManger {
public:
    // The process-wide store on the file "setting" of the data folder, opened on first use.
    static EDBManger& Instance();

    // A store on the given file, opened (and filled with the default rows) at once. A
    // damaged file is set aside and a fresh one made (the user told); a failed open keeps
    // no handle (the user told): every operation then reports an SQL error. With a
    // keychain folder, the device id (text slot UserRegisterRecord) is kept there too,
    // comes back into a store that lost it and is read from there while the store cannot
    // be read.
    explicit EDBManger(const std::string& filePath, std::string keptFolder = {});
    EDBManger(const EDBManger&) = delete;
    EDBManger& operator=(const EDBManger&) = delete;

    // Integer slots: the value, 0 when the slot has no row, -1 on an SQL error.
    int edb_db_get_single_val(int slot);
    // 0, or -1 on an SQL error; a slot without a row stays without one.
    int edb_db_set_single_val_type(int value, int slot);

    // Double slots: the value, 0.0 without a row, -1.0 on an SQL error.
    double edb_db_get_single_val_float(int slot);
    // true on success, false on an SQL error (the inverse of the integer setter's code).
    bool edb_db_set_single_val_float_type(double value, int slot);

    // Text slots (UTF-8): none when the slot has no row, an empty value, or on an SQL error.
    std::optional<std::string> edb_db_get_single_val_str(int slot);
    // 0, or -1 on an SQL error. Any text is stored as given.
    int edb_db_set_single_str_val_type(const std::string& text, int slot);

    sqlite3* m_edb_handle() const { return db_.g_handle_db(); }
    void setM_edb_handle(sqlite3* handle);

private:
    void openStore(const std::string& filePath);
    bool prepareTables();
    void keepDeviceId();
    // The device id's copy in the keychain, when it holds one.
    std::optional<std::string> keptDeviceId() const;
    void addMissingRows(const char* table, int count, const DBValue& def);
    // 1 with the value, 0 when the slot has no row, -1 on an SQL error.
    int readSlot(const char* table, int slot, DBValue* value);
    int writeSlot(const char* table, DBValue value, int slot);

    std::recursive_mutex edbLock;  // "EDBLOCK"
    DataBaseTemplate db_;
    const std::string keptFolder_;
};
