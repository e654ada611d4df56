// The one connection to the current account's "UserSore.db" (folder "public" while
// nobody is logged in). The main, guidance, sync and merge threads share it: a store
// operation takes a Session, which holds the connection's lock for the whole
// operation, so that no statement of one thread falls between two of another's.
// Every change of file counts a new generation of the connection: work that spans
// several Sessions (a sync pass, the merge) binds to one and takes its later Sessions
// only while that file is still the open one.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/db/DataBaseTemplate.h"
#include "userdata/store/UserDataChanges.h"

inline constexpr const char* kUserStoreFileName = "UserSore.db";
inline constexpr const char* kPublicAccount = "public";

class DBManger {
  public:
    static DBManger& Instance();
    DBManger(const DBManger&) = delete;
    DBManger& operator=(const DBManger&) = delete;

    class Session {
      public:
        explicit Session(DBManger& manager);
        DataBaseTemplate& db() { return *db_; }
        // The generation of the connection held, and the account whose file it is.
        uint64_t generation() const { return manager_->generation_.load(); }
        const std::string& account() const { return manager_->account_; }

      private:
        std::unique_lock<std::recursive_mutex> lock_;
        DBManger* manager_;
        DataBaseTemplate* db_;
        userstore::ChangeWatch watch_;  // last: it reads the connection while the lock is held
    };
    // The current connection under its lock; the first use opens the "public" file.
    Session session() { return Session(*this); }
    // The same, only while the connection is still of that generation: none once
    // another file (or none) took its place.
    std::optional<Session> sessionOn(uint64_t generation);
    // The generation of the current connection (no lock: a hint; sessionOn decides).
    uint64_t generation() const { return generation_.load(); }
    // The lock alone, opening nothing: what must change with the file (the user's name)
    // changes under the same hold as the switch.
    std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock<std::recursive_mutex>(lock_); }

    // The current connection; the caller holds a Session. Opens "public" on first use.
    DataBaseTemplate& getUsersSoreDB();
    // Closes the current file and opens the account's, making its folder when missing.
    // false (and no connection) for a name that is empty, ".", "..", holds "/" or NUL, or
    // resolves outside the data folder, or when the file does not open.
    bool changeUserSoreDB(const std::string& account);
    // The account whose file is open ("public" before any switch).
    std::string currentAccount();
    // Where the last damaged file was moved when a fresh one took its place, once: empty
    // when no file was damaged since the last call.
    std::string takeMovedDamagedStore();
    // The copies of the current account's file that were set aside damaged, oldest first;
    // a logout leaves them in the account's folder.
    std::vector<std::string> rescueCopies();

    // The data folder that holds the account folders: the configuration's EDB folder
    // unless set here. Setting it drops the connection; the next use opens "public" there.
    void useDataFolder(const std::string& folder);
    std::string dataFolder();

    static bool isSafeAccountName(const std::string& account);

  private:
    DBManger() = default;
    bool openAccount(const std::string& account);

    std::recursive_mutex lock_;
    DataBaseTemplate db_;
    std::atomic<uint64_t> generation_{0};  // written under lock_, at every change of file
    bool opened_ = false;  // a file was opened (or its opening tried) since the last reset
    std::string account_ = kPublicAccount;
    std::string folder_;
    std::string file_;  // the account's file, once its folder was found
    std::string movedDamaged_;
};
