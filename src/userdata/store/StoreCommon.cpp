/*
 * Supplies what the user-data stores share: a replaceable clock, SQL conditions for time periods
 * and states, small statements keyed by infoid, and the reading and writing of point rows.
 * Conditions come back as SQL text, with bound values beside it where they need them, for a store
 * to join into its query. Point rows rely on one column order, given by pointColumns and followed
 * by pointValues and both readPoint overloads, so these change together. Table, column and
 * condition texts are joined into the SQL unescaped and must come from code, while ids and values
 * are bound.
 */
#include "userdata/store/StoreCommon.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "engine/common/QJ_Lib_Common.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/text/NumberText.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/sync/UserDataSend.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userstore {
namespace {

// Guards clockForTest. nowSeconds calls the test clock with this lock held, so that clock must not
// call nowSeconds or setClockForTest itself.
std::mutex clockLock;
std::function<double()> clockForTest;

// Local midnight at the start of the day holding t, or of the Monday of its week.
std::optional<double> midnight(time_t t, bool mondayOfWeek) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::nullopt;
    // tm_wday counts from Sunday as 0, so this gives the days since Monday: Monday 0, Wednesday (3
    // + 6) % 7 = 2, Sunday 6. The day may drop to zero or below, which mktime carries into the
    // month before: Wednesday the 2nd becomes day 0, the last day of the previous month.
    if (mondayOfWeek) local.tm_mday -= (local.tm_wday + 6) % 7;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime decide whether summer time holds at midnight; keeping the flag of t could put
    // the result an hour off on a day when the clocks change.
    local.tm_isdst = -1;
    const time_t start = mktime(&local);
    if (start == static_cast<time_t>(-1)) return std::nullopt;
    return static_cast<double>(start);
}

}  // namespace

// Passes a coordinate through its decimal text in degrees and back, so the stored number is the
// one that text yields. 9216000 units are 2560 * 3600, exactly one degree, and come back
// unchanged; other values may shift slightly, because the last step cuts toward zero. Text that
// does not read as a number gives 0.
int32_t quantize(int32_t value) {
    const double degrees = pellox::text::readNumber(pellox::text::fixedText(value / 2560.0 / 3600.0)).value_or(0.0);
    return static_cast<int32_t>(std::trunc(degrees * 2560.0 * 3600.0));
}

std::string secondsText(double seconds) {
    return pellox::text::fixedText(seconds);
}

double nowSeconds() {
    {
        std::lock_guard<std::mutex> guard(clockLock);
        if (clockForTest) return clockForTest();
    }
    using namespace std::chrono;
    // Counted in microseconds first so that the fraction survives: 1500000 becomes 1.5 seconds.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1e6;
}

void setClockForTest(std::function<double()> clock) {
    std::lock_guard<std::mutex> guard(clockLock);
    clockForTest = std::move(clock);
}

// Gives the local midnights that periodCondition uses as bounds. At noon on Wednesday the 10th,
// today is the 10th, week is Monday the 8th and lastWeek is Monday the 1st, found by going back
// 604800 seconds (seven days) and then to that week's Monday. If one of them cannot be worked out,
// there is no result at all.
std::optional<PeriodStarts> periodStarts(double now) {
    const time_t t = static_cast<time_t>(std::floor(now));
    const auto today = midnight(t, false);
    const auto week = midnight(t, true);
    const auto lastWeek = midnight(t - 604800, true);
    if (!today || !week || !lastWeek) return std::nullopt;
    return PeriodStarts{*today, *week, *lastWeek};
}

std::optional<std::pair<std::string, DBParams>> periodCondition(int32_t period, const PeriodStarts& starts,
                                                                const char* column) {
    // The column holds text: compared as a number, never as text.
    const std::string value = std::string("cast(") + column + " as real)";
    switch (period) {
        case 0:
            return std::make_pair(value + " > ?", DBParams{starts.today});
        case 1:
            // The two values are listed in the order of their placeholders. On a Monday week
            // equals today, so the range is empty and this period finds nothing.
            return std::make_pair(value + " > ? and " + value + " < ?", DBParams{starts.week, starts.today});
        case 2:
            return std::make_pair(value + " > ? and " + value + " < ?", DBParams{starts.lastWeek, starts.week});
        case 3:
            return std::make_pair(value + " < ?", DBParams{starts.lastWeek});
        default:
            return std::nullopt;
    }
}

std::optional<std::string> operationCondition(int32_t operation) {
    // Each listed pair is one value without and with 256 added: 272 is 16 + 256, 320 is 64 + 256
    // and 288 is 32 + 256. Operation 3 has no condition and gives none, like an unknown number.
    switch (operation) {
        case 0:
            return "state in (16, 272)";
        case 1:
            return "state in (64, 320)";
        case 2:
            return "state in (32, 288)";
        case 4:
            return kLive;
        default:
            return std::nullopt;
    }
}

// The category is added before the send is asked for, so that it is already waiting when the
// worker is told to send.
void queueCategory(const char* category) {
    UserDataSend& worker = UserDataSend::Instance();
    worker.addRequest(category);
    worker.sendUserData();
}

// Called for the side effect of constructing the singletons at a chosen moment. DBManger's is a
// function-local static, so coming first it also outlives, at exit, the statics constructed after
// it.
void makeStores() {
    DBManger::Instance();
    UserDataMarkManger::Instance();
    UserDataHistoryDestManger::Instance();
    UserDataEeyeCache::Instance();
    UserDataTrackManger::Instance();
}

bool updateState(DataBaseTemplate& db, const char* table, int32_t state, const std::string& infoID) {
    const std::string sql = std::string("update ") + table + " set state = ? where infoid = ?;";
    return db.execSql(sql.c_str(), {state, infoID}) == 0;
}

int32_t getState(DataBaseTemplate& db, const char* table, const std::string& infoID) {
    const std::string sql = std::string("select state from ") + table + " where infoid = ?;";
    const auto rows = db.getDataBySql(sql.c_str(), {infoID});
    // A failed query, a missing row and several rows with the same id all give 0, so the caller
    // cannot tell these from a stored state of 0.
    if (!rows || rows->size() != 1 || rows->front().empty()) return 0;
    return static_cast<int32_t>(rows->front()[0].data.toInt64());
}

// Removes the row itself, unlike updateState, which keeps it and only changes its state.
bool deleteRow(DataBaseTemplate& db, const char* table, const std::string& infoID) {
    const std::string sql = std::string("delete from ") + table + " where infoid = ?;";
    return db.execSql(sql.c_str(), {infoID}) == 0;
}

bool hasRow(DataBaseTemplate& db, const char* table, const std::string& infoID) {
    const std::string sql = std::string("select count(*) from ") + table + " where infoid = ?;";
    return db.getDataCountBySql(sql.c_str(), {infoID}) > 0;
}

// The condition goes in whole and no values are bound, so it must hold no placeholder: a text from
// operationCondition such as "state in (16, 272)" fits, one from periodCondition does not.
int32_t countWhere(DataBaseTemplate& db, const char* table, const char* condition) {
    const std::string sql = std::string("select count(*) from ") + table + " where " + condition + ";";
    return db.getDataCountBySql(sql.c_str());
}

std::string newInfoID() {
    return QJ_Lib_Common::createUUId();
}

}  // namespace userstore

#include "userdata/store/UserPointRecord.h"

namespace userstore {

// The prefix goes before each name, so "p." gives "p.infoid, p.infotype, ..." for a query that
// joins tables. A group name, when wanted, is added by the query as the twelfth column, after
// state.
std::string pointColumns(const char* prefix) {
    std::string list;
    for (const char* column : {"infoid", "infotype", "name", "lon", "lat", "address", "zipcode", "phone", "appraise",
                               "time", "state"}) {
        if (!list.empty()) list += ", ";
        list += prefix;
        list += column;
    }
    return list;
}

namespace {

// Into the field itself, and an empty cell (most of the optional texts) without asking
// for its text: a list of thousands of rows makes no temporary per cell.
void columnText(sqlite3_stmt* s, int col, std::string& into) {
    // For a numeric cell SQLite makes the text here already, so this length fits the pointer
    // fetched next.
    const int bytes = sqlite3_column_bytes(s, col);
    const auto* text = bytes > 0 ? reinterpret_cast<const char*>(sqlite3_column_text(s, col)) : nullptr;
    if (text)
        into.assign(text, static_cast<size_t>(bytes));
    else
        into.clear();
}

// Binds the values to the placeholders in order and stops at the first failure; more values than
// placeholders is such a failure. Placeholders left over stay NULL. Texts and blobs are bound as
// SQLITE_TRANSIENT, so SQLite keeps its own copies and `params` need not outlive the call.
bool bindValues(sqlite3_stmt* s, const DBParams& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const DBValue& v = params[i];
        int rc = SQLITE_OK;
        const std::string_view text = v.textView();
        // A null pointer would make SQLite bind NULL, so an empty text without data is given ""
        // and stays an empty text.
        if (v.isText())
            rc = sqlite3_bind_text(s, at, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
        else if (const DBValue::Bytes* bytes = v.bytes())
            rc = sqlite3_bind_blob(s, at, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
        else if (v.type() == DBType::Integer)
            rc = sqlite3_bind_int64(s, at, v.toInt64());
        else if (v.type() == DBType::Double)
            rc = sqlite3_bind_double(s, at, v.toDouble());
        else
            rc = sqlite3_bind_null(s, at);
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

}  // namespace

// Hands each result row to the callback straight from the statement, with no row objects in
// between. The cells are valid only during that call, so the callback must copy what it keeps. On
// false some rows may already have been handed over, and the caller has to treat what it gathered
// as incomplete.
bool forEachPointRow(DataBaseTemplate& db, const std::string& sql, const DBParams& params,
                     const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3* handle = db.g_handle_db();
    if (!handle) return false;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    // Finalizes the statement on every way out from here, including a failed bind or a callback
    // that throws.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> s(raw, sqlite3_finalize);
    if (!bindValues(s.get(), params)) return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) row(s.get());
    // An error part-way must not pass for a complete (shorter) result.
    return rc == SQLITE_DONE;
}

void readPoint(sqlite3_stmt* s, UserPointRecord& record) {
    const int columns = sqlite3_column_count(s);
    // With too few columns the record is left as it was, not cleared.
    if (columns < 11) return;
    columnText(s, 0, record.infoID);
    record.iType = static_cast<int32_t>(sqlite3_column_int64(s, 1));
    columnText(s, 2, record.name);
    record.stPos = GeoLocation(static_cast<int32_t>(sqlite3_column_int64(s, 3)),
                               static_cast<int32_t>(sqlite3_column_int64(s, 4)));
    columnText(s, 5, record.Address);
    columnText(s, 6, record.ZipCode);
    columnText(s, 7, record.phone);
    columnText(s, 8, record.appraise);
    columnText(s, 9, record.time);
    record.state = static_cast<int32_t>(sqlite3_column_int64(s, 10));
    // The type is asked before the text is read, since a conversion would leave it undefined. NULL
    // leaves groupName untouched, so a reused record would keep its old one; an empty text sets it
    // to an empty string.
    if (columns > 11 && sqlite3_column_type(s, 11) != SQLITE_NULL) columnText(s, 11, record.groupName.emplace());
}

// The same mapping for rows already fetched into memory; a change in one overload belongs in the
// other too.
void readPoint(const DBRow& row, UserPointRecord& record) {
    if (row.size() < 11) return;
    record.infoID = row[0].data.toText();
    record.iType = static_cast<int32_t>(row[1].data.toInt64());
    record.name = row[2].data.toText();
    record.stPos = GeoLocation(static_cast<int32_t>(row[3].data.toInt64()), static_cast<int32_t>(row[4].data.toInt64()));
    record.Address = row[5].data.toText();
    record.ZipCode = row[6].data.toText();
    record.phone = row[7].data.toText();
    record.appraise = row[8].data.toText();
    record.time = row[9].data.toText();
    record.state = static_cast<int32_t>(row[10].data.toInt64());
    if (row.size() > 11 && !row[11].data.isNull()) record.groupName = row[11].data.toText();
}

// The id is a parameter of its own, so a record can be written under another id than the one it
// carries. Coordinates are quantized here and not on reading, so a record read back can differ
// slightly from the one written. groupName is not among the values.
DBParams pointValues(const UserPointRecord& record, const std::string& infoID) {
    return {infoID,
            record.iType,
            record.name,
            quantize(record.stPos.longitude),
            quantize(record.stPos.latitude),
            record.Address,
            record.ZipCode,
            record.phone,
            record.appraise,
            record.time,
            record.state};
}

}  // namespace userstore
