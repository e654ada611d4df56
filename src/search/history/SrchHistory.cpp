/*
 * Keeps short recent-use lists in SQL tables, one object per table, handed out by search kind
 * through two lookup functions. A store runs inside a savepoint: a new key gets the next id, a
 * known key moves to the top id, and the lowest id goes once the limit is passed. Since ids run
 * from 0 without gaps and the highest is the newest, the readers only sort by id descending. The
 * lists handed out here borrow the hub's connection; without one, a store returns 0 and a read
 * returns none.
 */
#include "search/history/SrchHistory.h"

#include "engine/db/DataBaseTemplate.h"
#include "search/hub/SearchInside.h"

namespace {

constexpr int kInputLimit = 5;
constexpr int kCityLimit = 3;

SrchHistory* made(const char* table, bool city) {
    // One per table for the process; the hub owns the connection.
    return new SrchHistory(SearchInside::Instance()->openSrchDB(), table, city);
}

}  // namespace

SrchHistory* SrchHistory::inputOf(SrchType type) {
    // The first call builds all four lists, whatever kind it asks for, and their tables are
    // created then. Later calls return the same objects, so callers must not delete them.
    static SrchHistory* name = made("NameSrchHistroy", false);
    static SrchHistory* around = made("AroundSrchHistroy", false);
    static SrchHistory* route = made("BUSRouteHistory", false);
    static SrchHistory* stop = made("BUSStopHistory", false);
    switch (type) {
        case kSrchName: return name;
        case kSrchAroundName: return around;
        case kSrchBusRoutesFound: return route;
        case kSrchBusStationsFound: return stop;
        default: return nullptr;  // kind 14's history belongs to the search screens
    }
}

SrchHistory* SrchHistory::cityOf(SrchType type) {
    static SrchHistory* name = made("NameCityHistroy", true);
    static SrchHistory* bus = made("BusCityHistroy", true);
    static SrchHistory* crossing = made("IntersectionCityHistroy", true);
    switch (type) {
        case kSrchName: return name;
        case kSrchBusRoutesFound: return bus;
        case kSrchIntersectionOneRoad: return crossing;
        default: return nullptr;
    }
}

SrchHistory::SrchHistory(DataBaseTemplate* db, std::string table, bool city)
    : histroyEDB(db), table_(std::move(table)), city_(city), limit_(city ? kCityLimit : kInputLimit) {
    if (!histroyEDB) return;
    // A table name cannot be a bound parameter, so it is joined into the text and must be a plain
    // SQL identifier. cityHistroy_get_data depends on this column order.
    const std::string create = "create table " + table_ + "(id integer PRIMARY KEY, context TEXT" +
                               (city_ ? ", classCode integer);" : ");");
    histroyEDB->execSql(create.c_str());  // fails harmlessly when the table exists
}

// With ids 0, 1, 2 and the key of id 0 stored again, next is 3: the row moves from 0 to 3, then
// ids above 0 drop by one, giving 0, 1, 2 with the repeated entry newest. A new key is inserted as
// 3. False can come after the first update has run, so this must stay inside insert_data's
// savepoint.
bool SrchHistory::insertOne(const std::string& text, int32_t code) {
    const std::string keyColumn = city_ ? "classCode" : "context";
    const DBParams key{city_ ? DBValue(code) : DBValue(text)};
    const std::string where = " from " + table_ + " where " + keyColumn + "=?;";
    const int present = histroyEDB->getDataCountBySql(("select count(*)" + where).c_str(), key);
    int oldId = -1;
    if (present > 0) {
        const auto rows = histroyEDB->getDataBySql(("select id" + where).c_str(), key);
        // The key has to be unique: a failed read or a second row with it stops the insertion.
        if (!rows || rows->size() != 1 || rows->front().size() != 1) return false;
        oldId = static_cast<int>(rows->front().front().data.toInt64());
    }
    const auto highest = histroyEDB->getDataBySql(("select MAX(id) from " + table_ + ";").c_str());
    if (!highest) return false;
    // MAX over an empty table still returns one row, holding NULL, so NULL means the first id, 0.
    const bool empty = highest->empty() || highest->front().empty() || highest->front().front().data.isNull();
    const int next = empty ? 0 : static_cast<int>(highest->front().front().data.toInt64()) + 1;
    if (present > 0) {
        // Found by its key alone: the move never misses a row whose other column differs.
        const std::string move = "update " + table_ + " set id=? where " + keyColumn + "=?;";
        const std::string close = "update " + table_ + " set id=id-1 where id>?;";
        return histroyEDB->execSql(move.c_str(), {next, key.front()}) == 0 &&
               histroyEDB->execSql(close.c_str(), {oldId}) == 0;
    }
    DBRow row{DBArrange("id", next), DBArrange("context", text)};
    if (city_) row.emplace_back("classCode", code);
    return histroyEDB->insertDataByArrangeData_tableName(row, table_.c_str());
}

// One store adds at most one row, so dropping one is enough. With a limit of 5, a sixth text gets
// id 5; id 0 is deleted and ids 1 to 5 become 0 to 4.
bool SrchHistory::insertAndTrim(const std::string& text, int32_t code) {
    if (!insertOne(text, code)) return false;
    if (histroyEDB->getDataCountBySql(("select count(*) from " + table_ + ";").c_str()) <= limit_) return true;
    const int lowest = histroyEDB->getDataCountBySql(("select Min(id) from " + table_ + ";").c_str());
    return histroyEDB->execSql(("delete from " + table_ + " where id = ?;").c_str(), {lowest}) == 0 &&
           histroyEDB->execSql(("update " + table_ + " set id=id-1;").c_str()) == 0;
}

int SrchHistory::insert_data(const std::string& text, int32_t code) {
    if (!histroyEDB) return 0;
    // All or nothing: a move, renumber or trim that fails would leave ids with a gap or
    // a text twice. A savepoint, so that it also nests in a caller's transaction.
    if (histroyEDB->execSql("savepoint srchhistory;") != 0) return 0;
    if (insertAndTrim(text, code) && histroyEDB->execSql("release srchhistory;") == 0) return 1;
    // Rolling back to a savepoint undoes its changes but leaves it open, so the release must
    // follow. A failed release above also ends up here.
    histroyEDB->execSql("rollback to srchhistory;");
    histroyEDB->execSql("release srchhistory;");
    return 0;
}

// An empty list means nothing is stored; nullopt means no connection or a failed query.
std::optional<std::vector<std::string>> SrchHistory::get_data() {
    if (!histroyEDB) return std::nullopt;
    const auto rows = histroyEDB->getDataBySql(("select context from " + table_ + " order by id desc;").c_str());
    if (!rows) return std::nullopt;
    std::vector<std::string> out;
    for (const DBRow& row : *rows)
        if (!row.empty()) out.push_back(row.front().data.toText());
    return out;
}

std::optional<std::vector<CityHitory>> SrchHistory::cityHistroy_get_data() {
    if (!histroyEDB || !city_) return std::nullopt;
    // The cells come in the order of the create statement: id, context, classCode. Cells 1 and 2
    // are therefore the name and the code.
    const auto rows = histroyEDB->getDataBySql(("select * from " + table_ + " order by id desc;").c_str());
    if (!rows) return std::nullopt;
    std::vector<CityHitory> out;
    for (const DBRow& row : *rows)
        if (row.size() >= 3)
            out.push_back({row[1].data.toText(), static_cast<int32_t>(row[2].data.toInt64())});
    return out;
}

int SrchHistory::clearRecords() {
    if (!histroyEDB) return 0;
    return histroyEDB->execSql(("delete from " + table_ + ";").c_str()) == 0 ? 1 : 0;
}
