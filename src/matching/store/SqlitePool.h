// The road-network block cache: the SQLite file "mm" of the data folder with one table
// tmap of block bodies under the key "column.row." (a block without roads is the single
// byte 0xFF). Keys and bodies are bound as parameters. Every statement holds the store's
// lock; a file that cannot be opened leaves the store without one, so that every read
// finds nothing and every write fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "matching/network/BlockDataID.h"

class DataBaseTemplate;

class SqlitePool {
  public:
    static constexpr const char* kFileName = "mm";
    static constexpr uint8_t kEmptyBlock = 0xFF;

    // The process's cache in the configured data folder, opened on first use.
    static SqlitePool* Instance();

    // Opens (creating) the file at path and its table; an empty path opens nothing.
    explicit SqlitePool(const std::string& path);
    ~SqlitePool();
    SqlitePool(const SqlitePool&) = delete;
    SqlitePool& operator=(const SqlitePool&) = delete;

    // 0 with the stored bytes in *out when the block has a value of at least one byte;
    // -1 without a row, with an empty value, without the file or on an error.
    int getDataByInputData_OutPutData(const BlockDataID& id, std::vector<uint8_t>* out);
    // 0 when stored, or when the key was there already (the old value stays); -1 on failure.
    int insert_data_by_para_data(const BlockDataID& id, const uint8_t* data, size_t length);
    // Removes one block's row: 0, or -1 on failure.
    int delete_data_by_key(const BlockDataID& id);
    int clear_db_cache();
    // Fixed SQL only: 0 or -1.
    int execSql(const char* sql);
    int begin_transaction();
    int commit_transaction();
    int rollback_rollback();

    bool isOpen() const { return m_TeleData_handle != nullptr; }
    // "column.row." (ends with a point, unlike the pool's key).
    static std::string makeKey(const BlockDataID& id);

  private:
    std::mutex m_sqliteLock;
    std::unique_ptr<DataBaseTemplate> m_TeleData_handle;
};
