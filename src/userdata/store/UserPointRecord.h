// The fields that marks and destinations share, and their table columns (UserMark and
// UserDataHistoryDest have the same eleven).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/db/DBArrange.h"
#include "engine/geo/GeoLocation.h"
#include "userdata/store/UserDataBase.h"

class DataBaseTemplate;
struct sqlite3_stmt;

struct UserPointRecord : UserDataBase {
    int32_t iType = 0;
    std::string name;
    GeoLocation stPos;
    std::string Address;
    std::string ZipCode;
    std::string phone;
    std::string appraise;
    std::string time;
    // The group's name of a mark (none when no group has its type); not stored.
    std::optional<std::string> groupName;
};

namespace userstore {
// The columns in table order, prefixed (e.g. "m.") for a join.
std::string pointColumns(const char* prefix = "");
// A record from a row of pointColumns (and a twelfth cell, the group name, when present).
void readPoint(const DBRow& row, UserPointRecord& record);
// The same, straight from a statement's current row (lists of thousands of rows read so,
// without a copy of every cell first).
void readPoint(sqlite3_stmt* s, UserPointRecord& record);
// Runs the select with its values bound, calling `row` at each row; false on an error
// (part-way included).
bool forEachPointRow(DataBaseTemplate& db, const std::string& sql, const DBParams& params,
                     const std::function<void(sqlite3_stmt*)>& row);
// Every column's value in table order, positions quantised, under the given id.
DBParams pointValues(const UserPointRecord& record, const std::string& infoID);
}  // namespace userstore
