// The mileage record and the numbered settings (tables mileage and setting).
#include <cstdlib>
#include <string>

#include "engine/edb/EDBInternal.h"

using namespace edb;

namespace {

// prepareUserTables inserts the single mileage row with id 1, and both updates below find it by
// this id, so the two values must stay equal.
constexpr int kMileageId = 1;
constexpr int kOldNameType = 8;
constexpr int kNotifyingType = 7;
// Setting values have no field of their own; texts are cut by the converter's bound.
constexpr size_t kSettingValue = 1024;

}  // namespace

int EDB_GetUserMileageInfo(EDB_Mileage* record) {
    if (!record) return -1;
    Lock lock;
    const auto rows = state().user.getDataBySql("select mileage, time from mileage;", {});
    if (!rows || rows->empty()) return -1;
    record->mileage = cellInt(rows->front(), 0);
    // The time is stored as GBK text and converted on the way out, cut to the size of the record's
    // field.
    toUTF8(cellText(rows->front(), 1), record->time);
    return 0;
}

int EDB_UpdateUserMileage(int mileage) {
    Lock lock;
    return state().user.execSql("update mileage set mileage = ? where id = ?;", {mileage, kMileageId});
}

int EDB_UpdateUserMileageStartTime(const char* time) {
    if (!time) return -1;
    Lock lock;
    return state().user.execSql("update mileage set time = ? where id = ?;",
                                {toGBK(time, sizeof(EDB_Mileage::time)), kMileageId});
}

int EDB_GetOldSettingName(char* buffer, int size) {
    if (!buffer || size <= 0) return -1;
    Lock lock;
    const auto rows = state().user.getDataBySql("select value from setting where type = ?;", {kOldNameType});
    if (!rows || rows->empty()) return -1;
    const std::string value = cellText(rows->front(), 0);
    // The third comma-separated field; a GBK trail byte is never a comma.
    size_t start = 0;
    // Each pass moves start just past the next comma: for "a,b,name,d" it goes 0, 2, 4. A value
    // with fewer than two commas has no third field and is refused.
    for (int field = 0; field < 2; ++field) {
        start = value.find(',', start);
        if (start == std::string::npos) return -1;
        ++start;
    }
    // Without a third comma find gives npos, and the count is still larger than the rest of the
    // text, so substr takes everything to the end.
    const std::string name = value.substr(start, value.find(',', start) - start);
    if (name.empty()) return -1;
    // The limit includes the terminator and holds even when the caller's buffer is larger.
    const size_t room = std::min<size_t>(static_cast<size_t>(size), EDB_OLD_SETTING_NAME_MAX + 1);
    toUTF8(name, buffer, room);
    return 0;
}

int EDB_SetSettingData(int type, const char* value) {
    if (!value) return -1;
    Lock lock;
    DataBaseTemplate& db = state().user;
    const std::string text = toGBK(value, kSettingValue);
    // The table setting has no unique key, so the count decides between update and insert. The
    // lock is held over both steps, which keeps one row per type.
    const int n = count(db, "select count(*) from setting where type = ?;", {type});
    if (n < 0) return -1;
    const int rc = n > 0 ? db.execSql("update setting set value = ? where type = ?;", {text, type})
                         : db.execSql("insert into setting (type, value) values (?, ?);", {type, text});
    if (rc != 0) return -1;
    // Listeners hear of the change only after the write succeeded. Bit 0x10 of the number decides:
    // "17" reports on, "15" reports clear.
    if (type == kNotifyingType) {
        notify(EDB_CHANGE_SETTING, (std::atoi(value) & 0x10) ? EDB_CHANGE_SETTING_ON : EDB_CHANGE_CLEAR, nullptr);
    }
    return 0;
}
