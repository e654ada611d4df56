#include "userdata/migrate/DataCompatibl.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "engine/db/StoreOpen.h"
#include "engine/edb/EDB.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"
#include "platform/foundation/WholeFile.h"
#include "userdata/content/UserRegister.h"
#include "userdata/migrate/ConvertData.h"
#include "userdata/migrate/MigrationText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkerName = "dcCon";
constexpr const char* kOldUserData = "userdata.db";
constexpr const char* kOldTracks = "usertrack.db";
constexpr int kMaxDepth = 16;

constexpr std::array<const char*, 17> kKept = {
    "SrchDB", "citycode", "setting", "advertisement", "feedback3", "servermessage", "mapview", "mm", "eeye",
    "UserSore.db", "AreaInf", "version.txt", "log.png", "UseAndStudyList.plist", kMarkerName, "longin",
    "UserService"};
// The previous version's files that this one no longer uses. Every other name is kept:
// it may be the user's or another module's.
constexpr std::array<const char*, 8> kObsolete = {"citycode.db",   "SrchDB.db",        "eyeedata.db",
                                                  "advertisement.db", "feedback3.db", "chatrecord.db",
                                                  "servermessage.db", "AreaInf.db"};
// The previous version's files under a name this version uses as well ("RGDB" is made
// again by its owner; "log.png" goes with "citycode.db"): they are the previous version's
// only until this version's first check here, which removes them.
constexpr const char* kSharedObsolete = "RGDB";
constexpr const char* kSharedPicture = "log.png";
// Where an old file is kept as the previous version left it.
constexpr const char* kKeptSuffix = ".previous-version";

std::atomic<UserRegistEDB*> identityStore{nullptr};

bool listed(const auto& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The files SQLite may leave beside a database.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// A database file with its companions; a stale journal must not meet a new file of the
// same name.
void removeDatabase(const std::string& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    for (const char* suffix : kCompanions) fs::remove(file + suffix, ignored);
}

bool walk(const std::string& folder, int depth, bool firstRun) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return true;
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    // A track file beside a user file goes with that file's conversion, even when it is
    // left after it.
    const bool withUserFile = std::any_of(entries.begin(), entries.end(), [](const fs::directory_entry& e) {
        std::error_code ignored;
        return e.path().filename() == kOldUserData && fs::is_regular_file(e.symlink_status(ignored));
    });
    bool converted = true;
    for (const fs::directory_entry& entry : entries) {
        // Links are not followed, so the walk never leaves the data folder.
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_symlink(status)) continue;
        const std::string name = entry.path().filename().string();
        if (withUserFile && name == kOldTracks) continue;
        if (fs::is_directory(status)) {
            if (depth < kMaxDepth && !walk(folder + name + "/", depth + 1, firstRun)) converted = false;
        } else if (fs::is_regular_file(status)) {
            if (!DataCompatibl::changeData_fileName(folder, name, firstRun)) converted = false;
        }
    }
    return converted;
}

// The kinds of data not converted, in the user's words.
std::string partsText(unsigned parts) {
    static constexpr std::pair<unsigned, const char*> kNames[] = {
        {ConvertPart::Marks, "标记点"},       {ConvertPart::Destinations, "历史目的地"},
        {ConvertPart::Cameras, "电子眼"},     {ConvertPart::Tracks, "轨迹"},
        {ConvertPart::Accounts, "帐号和登录设置"}};
    std::string text;
    for (const auto& [part, name] : kNames) {
        if (!(parts & part)) continue;
        if (!text.empty()) text += "、";
        text += name;
    }
    return text;
}

// A device without room is the cause (as it looks, or as a failed write's `cause` says),
// for the conversion and every store alike: told once for all of them, at every start
// until it has room again.
void sayIfNoRoom(const std::string& folder, int cause = 0) {
    if (pellox::db::DB_FailedForRoom(cause, folder)) pellox::notice::say(pellox::db::kDiskFullText);
}

void sayKept(unsigned missed) {
    std::string text = "旧版本的个人数据未能全部转换";
    if (missed) text += "（" + partsText(missed) + "）";
    pellox::notice::say(text + "，旧文件已原样保留在数据目录中");
}

// An old file is copied aside as the previous version left it before anything opens it:
// the conversion writes into the file it reads (the old layer's tables made when missing,
// the tables it converted dropped, so that another try does not bring them again). A copy
// made once is not made again. False when the copy cannot be made (`cause` then the
// system's, when a write failed).
bool keepAside(const std::string& file, bool* madeNow, int* cause) {
    pellox::foundation::WriteFailure failure;
    const auto copied = [&](const std::string& from, const std::string& to) {
        if (pellox::foundation::copyFileWhole(from, to, &failure)) return true;
        *cause = failure.cause;
        return false;
    };
    std::error_code error;
    const std::string copy = file + kKeptSuffix;
    if (!fs::exists(file, error) || fs::exists(copy, error)) return !error;
    // SQLite's companions of the file (a journal not yet played back) go with it.
    for (const char* suffix : kCompanions) {
        fs::remove(copy + suffix, error);
        if (fs::exists(file + suffix, error) && !copied(file + suffix, copy + suffix)) return false;
        if (error) return false;
    }
    // Whole or not at all: a copy cut short by an end midway is never taken for one.
    if (!copied(file, copy)) return false;
    *madeNow = true;
    return true;
}

// The copy back in the file's place, as the previous version left it.
void putBack(const std::string& file) {
    const std::string copy = file + kKeptSuffix;
    std::error_code error;
    if (!fs::exists(copy, error)) return;
    removeDatabase(file);
    for (const char* suffix : kCompanions) {
        if (fs::exists(copy + suffix, error)) fs::rename(copy + suffix, file + suffix, error);
    }
    fs::rename(copy, file, error);
}

bool readsWhole(const std::string& file) {
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    const bool whole = opened && migrate::OldUserData(db).readsWhole();
    sqlite3_close(db);
    return whole;
}

// What becomes of an old file once its conversion ran. All of it came over: it goes with
// its copy. A store did not take it all: it stays for another try at the next start (what
// did come over was dropped from it), its copy beside. It does not read whole: another
// try would read no more, so it is put back as it was, and later tries leave it alone.
void settle(const std::string& file, bool converted) {
    if (converted) {
        removeDatabase(file);
        removeDatabase(file + kKeptSuffix);
    } else if (!readsWhole(file)) {
        putBack(file);
    }
}

// The old user database and the track file beside it, or the track file alone: what
// reads is converted, whatever else fails. What did not come over is told once, by the
// first try on the files.
bool convertOldFiles(const std::string& folder, bool withUserFile, bool firstRun) {
    const std::string userFile = folder + kOldUserData;
    const std::string trackFile = folder + kOldTracks;
    std::error_code error;
    // A later try leaves alone what the first one put back.
    const bool user = withUserFile && (firstRun || readsWhole(userFile));
    const bool tracks = fs::exists(trackFile, error) && (firstRun || readsWhole(trackFile));
    bool madeNow = false;
    int cause = 0;
    if ((user && !keepAside(userFile, &madeNow, &cause)) || (tracks && !keepAside(trackFile, &madeNow, &cause))) {
        UPF_ConsoleLog("[DataCompatibl] the previous version's files in %s cannot be copied aside: "
                       "they are left as they are for the next start\n", folder.c_str());
        sayIfNoRoom(folder, cause);
        if (firstRun) sayKept(0);
        return false;
    }
    unsigned missed = 0;
    bool userConverted = true;
    sqlite3* old = nullptr;
    if (user) {
        // Whatever the engine had open is not this folder's old database.
        EDB_Close();
        EDB_OpenUserDataIn(folder.c_str());
        old = EDB_GetDBHandle();
        char oldId[EDB_OLD_SETTING_NAME_MAX + 1] = {};
        if (old && EDB_GetOldSettingName(oldId, sizeof oldId) == 0) {
            UserRegistEDB* ids = identityStore.load();
            DeviceRegisterInfo info;
            std::snprintf(info.uuid, sizeof info.uuid, "%s", oldId);
            (ids ? *ids : UserRegistEDB::Instance()).EDB_setUserRegisterInfo(info);
        }
        userConverted = ConvertData::convertPOIData(migrate::OldUserData(old), &missed);
    }
    const bool tracksConverted = !tracks || ConvertData::convertUserTrackData({old, trackFile}, &missed);
    // The data first: the account conversion may switch to the account's file and start
    // merging the logged-out store into it, which must not run beside the conversion.
    if (user) userConverted = ConvertData::convertQJUserService({old, trackFile}, &missed) && userConverted;
    EDB_Close();
    if (user) settle(userFile, userConverted);
    if (tracks) settle(trackFile, tracksConverted);
    if (!fs::exists(userFile, error) && !fs::exists(trackFile, error)) return true;
    UPF_ConsoleLog("[DataCompatibl] the previous version's data in %s did not all come over: what a store did "
                   "not take is tried again at the next start, a file that does not read whole stays as it was\n",
                   folder.c_str());
    sayIfNoRoom(folder);
    if (firstRun || madeNow) sayKept(missed);
    return false;
}

bool writeMarker(const std::string& path, int state, pellox::foundation::WriteFailure* failure = nullptr) {
    return pellox::foundation::writeFileWhole(path + kMarkerName, migrate::markerText(state), failure);
}

}  // namespace

void DataCompatiblSerivce::checkDataCompatibl(const std::string& path) { DataCompatibl::checkDataCompatibl(path); }

void DataCompatibl::useIdentityStore(UserRegistEDB* ids) { identityStore.store(ids); }

void DataCompatibl::checkDataCompatibl(const std::string& path) {
    if (path.empty()) return;
    const std::string folder = path.back() == '/' ? path : path + "/";
    std::optional<migrate::Marker> marker;
    std::ifstream in(folder + kMarkerName, std::ios::binary);
    if (in) {
        std::string text(migrate::kMarkerMaxBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        if (parseVersionDatacompatibleFile(text) == 0) return;
        marker = migrate::readMarker(text);
    }
    // This version's check ran here before without finishing: what it removed is gone,
    // and the names both versions use are this version's files by now. Recorded before
    // anything goes, so that a start that ends midway is no first one either.
    bool firstRun = !marker || marker->versioncode != migrate::kMarkerVersionCode;
    pellox::foundation::WriteFailure failure;
    if (firstRun && !writeMarker(folder, 0, &failure)) {
        UPF_ConsoleLog("[DataCompatibl] the marker cannot be written in %s: the files this version uses as well "
                       "are left\n", folder.c_str());
        sayIfNoRoom(folder, failure.cause);
        firstRun = false;
    }
    const bool converted = checkDataCompatibleVersion0(folder, firstRun);
    // A failed conversion is tried again at the next start.
    if (!writeMarker(folder, converted ? migrate::kMarkerDone : 0))
        UPF_DebugLog("[DataCompatibl]marker not written in %s\n", folder.c_str());
}

int DataCompatibl::parseVersionDatacompatibleFile(const std::string& text) {
    const auto marker = migrate::readMarker(text);
    return marker && marker->versioncode == migrate::kMarkerVersionCode &&
                   marker->procesState == migrate::kMarkerDone
               ? 0
               : -1;
}

bool DataCompatibl::checkDataCompatibleVersion0(const std::string& folder, bool firstRun) {
    return walk(folder, 0, firstRun);
}

bool DataCompatibl::changIsVersion1(const std::string& name) { return listed(kKept, name); }

bool DataCompatibl::changeData_fileName(const std::string& folder, const std::string& name, bool firstRun) {
    if (changIsVersion1(name)) return true;
    std::error_code ignored;
    if (name == kOldUserData) return convertOldFiles(folder, true, firstRun);
    if (name == kOldTracks) {
        // Beside its user file it goes with that file's conversion.
        if (fs::exists(folder + kOldUserData, ignored)) return true;
        return convertOldFiles(folder, false, firstRun);
    }
    if (!firstRun) {
        if (listed(kObsolete, name)) removeDatabase(folder + name);
        return true;
    }
    if (name == "citycode.db") fs::remove(folder + kSharedPicture, ignored);
    if (listed(kObsolete, name) || name == kSharedObsolete) removeDatabase(folder + name);
    return true;
}
