// Reading the previous version's user database straight from its SQLite handle, with
// bound statements, its GBK texts converted to UTF-8 whole (the EDB layer's records
// cut them to their fixed fields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "userdata/migrate/MigrationText.h"

struct sqlite3;

namespace migrate {

struct OldPoint {
    int32_t type = 0;
    int32_t lon = 0;
    int32_t lat = 0;
    std::string name, address, postcode, phone, comment, time;  // UTF-8; time "yyyyMMddHHmmss"
};

struct OldGroup {
    int32_t type = 0;
    int32_t def = 0;
    std::string name;
};

struct OldTrack {
    int32_t id = 0;
    int32_t ctime = 0;
    int32_t distance = 0;
    std::string name, stime;
    std::vector<GeoLocation> points;
};

struct OldLoginSettings {
    std::optional<int32_t> autologin;
    std::optional<int32_t> skip;
    std::optional<std::string> loginaccount;  // the stored password is never read
};

struct OldOauth {
    std::string userid, accesstoken, refreshtoken;
    int64_t expiretime = 0;
};

// Every read gives none on an SQL error (a file that does not read among them); a table
// that does not exist reads as empty.
class OldUserData {
  public:
    explicit OldUserData(sqlite3* db) : db_(db) {}

    // Every page reads and SQLite's quick check answers "ok".
    bool readsWhole() const;
    // None when the file's list of tables cannot be read.
    std::optional<bool> hasTable(const char* table) const;
    std::optional<int> groupCount() const;
    std::optional<std::vector<OldGroup>> groups() const;
    // Rows of poigroup with the type (a group must be alone with its type).
    std::optional<int> groupsOfType(int32_t type) const;
    std::optional<std::vector<OldPoint>> points(int32_t type) const;
    std::optional<std::vector<OldTrack>> tracks() const;  // table trackdat
    std::optional<std::vector<std::string>> accountHistory() const;
    std::optional<std::vector<OldLoginSettings>> loginSettings() const;
    std::optional<std::vector<OldOauth>> oauth() const;
    // Runs a statement of the migration's own (dropping a converted table).
    bool exec(const char* sql) const;

  private:
    sqlite3* db_;
};

}  // namespace migrate
