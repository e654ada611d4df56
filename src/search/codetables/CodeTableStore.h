// The two connections to the reference database "citycode" that every code table shares:
// the read-only copy in the resource folder and the writable copy in the data folder.
// Each opens once and stays open for the life of the store.
#pragma once

#include <mutex>
#include <string>

#include "engine/db/DataBaseTemplate.h"

class CodeTableStore {
public:
    static constexpr const char* kFileName = "citycode";

    // Folders with a trailing "/".
    CodeTableStore(std::string resourceFolder, std::string dataFolder);
    CodeTableStore(const CodeTableStore&) = delete;
    CodeTableStore& operator=(const CodeTableStore&) = delete;

    // The process-wide store on the configured resource and data folders.
    static CodeTableStore& Instance();

    // 0 when open afterwards, else SQLite's code. The packaged copy is opened read-only,
    // so that a missing bundle file is never created.
    int openPackaged();
    // 0 when open afterwards, else -1; a damaged user copy is set aside (the user told),
    // leaving none.
    int openUser();
    bool userFileExists() const;

    // Null while not open.
    DataBaseTemplate* packaged();
    DataBaseTemplate* user();

    // Held for every statement sequence on the user copy that must not interleave with
    // another table's (a rebuild's transaction).
    std::recursive_mutex& userLock() { return userLock_; }

    const std::string& resourceFolder() const { return resourceFolder_; }
    const std::string& dataFolder() const { return dataFolder_; }

private:
    std::string resourceFolder_;
    std::string dataFolder_;
    std::mutex openLock_;
    std::recursive_mutex userLock_;
    DataBaseTemplate packaged_;
    DataBaseTemplate user_;
    bool packagedOpen_ = false;
    bool userOpen_ = false;
};
