#include "userdata/store/StoreCommon.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "engine/common/QJ_Lib_Common.h"
#include "userdata/sync/UserDataSend.h"

namespace userstore {
namespace {

std::mutex clockLock;
std::function<double()> clockForTest;

// Local midnight at the start of the day holding t, or of the Monday of its week.
std::optional<double> midnight(time_t t, bool mondayOfWeek) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::nullopt;
    if (mondayOfWeek) local.tm_mday -= (local.tm_wday + 6) % 7;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const time_t start = mktime(&local);
    if (start == static_cast<time_t>(-1)) return std::nullopt;
    return static_cast<double>(start);
}

}  // namespace

int32_t quantize(int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value / 2560.0 / 3600.0);
    return static_cast<int32_t>(std::trunc(std::strtod(text, nullptr) * 2560.0 * 3600.0));
}

std::string secondsText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

double nowSeconds() {
    {
        std::lock_guard<std::mutex> guard(clockLock);
        if (clockForTest) return clockForTest();
    }
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1e6;
}

void setClockForTest(std::function<double()> clock) {
    std::lock_guard<std::mutex> guard(clockLock);
    clockForTest = std::move(clock);
}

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

void queueCategory(const char* category) {
    UserDataSend& worker = UserDataSend::Instance();
    worker.addRequest(category);
    worker.sendUserData();
}

bool updateState(DataBaseTemplate& db, const char* table, int32_t state, const std::string& infoID) {
    const std::string sql = std::string("update ") + table + " set state = ? where infoid = ?;";
    return db.execSql(sql.c_str(), {state, infoID}) == 0;
}

int32_t getState(DataBaseTemplate& db, const char* table, const std::string& infoID) {
    const std::string sql = std::string("select state from ") + table + " where infoid = ?;";
    const auto rows = db.getDataBySql(sql.c_str(), {infoID});
    if (!rows || rows->size() != 1 || rows->front().empty()) return 0;
    return static_cast<int32_t>(rows->front()[0].data.toInt64());
}

bool deleteRow(DataBaseTemplate& db, const char* table, const std::string& infoID) {
    const std::string sql = std::string("delete from ") + table + " where infoid = ?;";
    return db.execSql(sql.c_str(), {infoID}) == 0;
}

bool hasRow(DataBaseTemplate& db, const char* table, const std::string& infoID) {
    const std::string sql = std::string("select count(*) from ") + table + " where infoid = ?;";
    return db.getDataCountBySql(sql.c_str(), {infoID}) > 0;
}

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
