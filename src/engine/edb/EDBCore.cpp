// Module state, lock, text and time helpers, opening and closing, and the change table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/config/Config.h"
#include "engine/edb/EDBChange.h"
#include "engine/edb/EDBInternal.h"
#include "engine/text/StrGBK.h"

namespace edb {

// The static's initialiser runs once even when several threads arrive first together, so every
// caller gets the same handle.
UPF_Mutex edbsem() {
    static UPF_Mutex mutex = [] {
        UPF_Mutex m = nullptr;
        UPF_Mutex_Create(&m, "edbsem");
        return m;
    }();
    return mutex;
}

namespace {


struct Listener {
    EDB_ChangeFn fn = nullptr;
    void* arg = nullptr;
};

Listener (&changeTable())[EDB_CHANGE_LISTENERS_MAX] {
    static Listener table[EDB_CHANGE_LISTENERS_MAX];
    return table;
}

}  // namespace

State& state() {
    static State s;
    return s;
}


// A savepoint, unlike "begin", may also be opened inside a running transaction. If it cannot be
// set, ok_ stays false: commit then refuses and the destructor undoes nothing.
Transaction::Transaction(DataBaseTemplate& db) : db_(db) { ok_ = db_.execSql("savepoint edb;") == 0; }

// Leaving a scope early undoes its statements. "rollback to" keeps the savepoint itself on the
// stack, so the release has to follow it.
Transaction::~Transaction() {
    if (ok_ && !done_) db_.execSql("rollback to edb; release edb;");
}

// done_ is set before the release, so the destructor does not roll back a second time; a failed
// release is undone here instead. A second call returns false.
bool Transaction::commit() {
    if (!ok_ || done_) return false;
    done_ = true;
    if (db_.execSql("release edb;") == 0) return true;
    db_.execSql("rollback to edb; release edb;");
    return false;
}

// A field filled to its last byte has no terminator; strnlen stops at the field's size in that
// case.
std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// At most size - 1 bytes are copied over a zeroed field, so the result is always terminated and a
// longer text is cut. The size must be at least 1, or size - 1 wraps round.
void copyField(const std::string& text, char* field, size_t size) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string toGBK(std::string_view utf8, size_t fieldSize) {
    const std::string text(utf8);
    std::vector<char> gbk(fieldSize + 1, 0);
    Str_UTF8ToGBK(text.c_str(), gbk.data(), static_cast<int>(fieldSize));
    return std::string(gbk.data());
}

void toUTF8(const std::string& gbk, char* field, size_t size) {
    std::memset(field, 0, size);
    Str_GBKToUTF8(gbk.c_str(), field, static_cast<int>(size));
}

// Numbers are padded with blanks, which then become zeros: 7 March 2024, 5:09:02 is first "2024 3
// 7 5 9 2" and then "20240307050902". The fixed width makes the order of the texts the order of
// the times, which the history queries sort by.
void stampNow(char (&time)[16]) {
    UPF_LocalTime t{};
    UPF_GetLocalTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d%2d%2d%2d%2d%2d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    for (char* p = buf; *p; ++p) {
        if (*p == ' ') *p = '0';
    }
    copyField(buf, time, sizeof time);
}

// Gives -1 when the query fails, so callers that go on only at exactly 0 also stop on an error.
int count(DataBaseTemplate& db, const char* sql, const DBParams& params) {
    const auto rows = db.getDataBySql(sql, params);
    if (!rows) return -1;
    if (rows->empty()) return 0;
    return cellInt(rows->front(), 0);
}

int cellInt(const DBRow& row, size_t i) { return i < row.size() ? static_cast<int>(row[i].data.toInt64()) : 0; }

std::string cellText(const DBRow& row, size_t i) {
    if (i >= row.size()) return {};
    // Texts end at a zero byte, as they did in the fixed fields that wrote them.
    const std::string t = row[i].data.toText();
    return std::string(t.c_str());
}

// Takes no lock itself: the caller must hold it, since the table is read here while other threads
// may add or remove listeners.
void notify(int type, int kind, const void* record) {
    for (const Listener& l : changeTable()) {
        if (l.fn) l.fn(l.arg, type, kind, record);
    }
}

}  // namespace edb

using namespace edb;

namespace {

// The two files are handled independently: if the second fails, the first stays open although the
// result is -1, and a later call tries only the one without a handle.
int openIn(const char* folder, bool withTracks) {
    // No data folder configured: never fall back to the working folder.
    if (!folder || !*folder) return -1;
    Lock lock;
    State& s = state();
    const std::string base = folder;
    // A file that failed to open before is tried again; one that is open stays as it is.
    int result = 0;
    if (!s.user.g_handle_db()) {
        if (s.user.open_DB((base + "userdata.db").c_str()) == 0) {
            prepareUserTables(s.user);
        } else {
            result = -1;
        }
    }
    if (withTracks && !s.track.g_handle_db()) {
        if (s.track.open_DB((base + "usertrack.db").c_str()) == 0) {
            prepareTrackTables(s.track);
        } else {
            result = -1;
        }
    }
    return result;
}

}  // namespace

int EDB_OpenIn(const char* folder) { return openIn(folder, true); }

int EDB_OpenUserDataIn(const char* folder) { return openIn(folder, false); }

int EDB_Open() { return EDB_OpenIn(UPF_Config_GetEDBPath()); }

int EDB_Close() {
    Lock lock;
    State& s = state();
    s.user.initDB();
    s.track.initDB();
    return 0;
}

sqlite3* EDB_GetDBHandle() {
    Lock lock;
    return state().user.g_handle_db();
}

int EDB_SetListener(EDB_EventCallback function, void* argument) {
    Lock lock;
    state().listener = function;
    state().listenerArg = argument;
    return 0;
}

int EDB_Start() { return 0; }

int EDB_AddChangeListener(EDB_ChangeFn function, void* arg) {
    if (!function) return -1;
    Lock lock;
    // The first empty slot is taken, so listeners are called in slot order, not always in the
    // order they were added. A pair added twice fills two slots and is told twice; each removal
    // frees one of them.
    for (Listener& l : changeTable()) {
        if (!l.fn) {
            l = {function, arg};
            return 0;
        }
    }
    return -1;
}

int EDB_RemoveChangeListener(EDB_ChangeFn function, void* arg) {
    Lock lock;
    for (Listener& l : changeTable()) {
        if (l.fn == function && l.arg == arg) {
            l = {};
            return 0;
        }
    }
    return -1;
}
