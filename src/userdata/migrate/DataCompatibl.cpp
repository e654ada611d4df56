#include "userdata/migrate/DataCompatibl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/edb/EDB.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"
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
// The previous version's files that this one no longer uses ("RGDB" is made again by its
// owner). Every other name is kept: it may be the user's or another module's.
constexpr std::array<const char*, 9> kObsolete = {"citycode.db", "SrchDB.db",        "eyeedata.db",
                                                  "advertisement.db", "feedback3.db", "chatrecord.db",
                                                  "servermessage.db", "AreaInf.db",   "RGDB"};

std::atomic<UserRegistEDB*> identityStore{nullptr};

bool listed(const auto& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// A database file with the companions SQLite may have left beside it; a stale journal
// must not meet a new file of the same name.
void removeDatabase(const std::string& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(file + suffix, ignored);
}

bool walk(const std::string& folder, int depth) {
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
    bool converted = true;
    for (const fs::directory_entry& entry : entries) {
        // Links are not followed, so the walk never leaves the data folder.
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_symlink(status)) continue;
        const std::string name = entry.path().filename().string();
        if (fs::is_directory(status)) {
            if (depth < kMaxDepth && !walk(folder + name + "/", depth + 1)) converted = false;
        } else if (fs::is_regular_file(status)) {
            if (!DataCompatibl::changeData_fileName(folder, name)) converted = false;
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

void sayKept(unsigned missed, const std::string& files) {
    std::string text = "旧版本的个人数据未能全部转换";
    if (missed) text += "（" + partsText(missed) + "）";
    pellox::notice::say(text + "，旧文件保留在 " + files);
}

// Every table of the old files that reads is converted, whatever else fails; the files go
// only once nothing was left behind.
bool convertOldUserData(const std::string& folder) {
    // Whatever the engine had open is not this folder's old database. A track file that
    // does not open leaves the user file's handle open all the same.
    EDB_Close();
    EDB_OpenIn(folder.c_str());
    sqlite3* user = EDB_GetDBHandle();
    char oldId[EDB_OLD_SETTING_NAME_MAX + 1] = {};
    if (user && EDB_GetOldSettingName(oldId, sizeof oldId) == 0) {
        UserRegistEDB* ids = identityStore.load();
        DeviceRegisterInfo info;
        std::snprintf(info.uuid, sizeof info.uuid, "%s", oldId);
        (ids ? *ids : UserRegistEDB::Instance()).EDB_setUserRegisterInfo(info);
    }
    const ConvertData::Source source{user, folder + kOldTracks};
    unsigned missed = 0;
    // The data first: the account conversion may switch to the account's file and start
    // merging the logged-out store into it, which must not run beside the conversion.
    const bool data = ConvertData::convertOldDataToNewData(source, &missed);
    const bool accounts = ConvertData::convertQJUserService(source, &missed);
    EDB_Close();
    if (!accounts || !data) {
        sayKept(missed, folder + kOldUserData + " 和 " + folder + kOldTracks);
        return false;
    }
    removeDatabase(folder + kOldUserData);
    removeDatabase(folder + kOldTracks);
    return true;
}

// The tracks of an old track file left without its user file.
bool convertOldTracks(const std::string& folder) {
    unsigned missed = 0;
    if (!ConvertData::convertUserTrackData({nullptr, folder + kOldTracks}, &missed)) {
        sayKept(missed, folder + kOldTracks);
        return false;
    }
    removeDatabase(folder + kOldTracks);
    return true;
}

bool writeMarker(const std::string& path, int state) {
    const std::string file = path + kMarkerName;
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << migrate::markerText(state);
        if (!out.flush()) return false;
    }
    std::error_code error;
    fs::rename(temp, file, error);
    if (error) fs::remove(temp, error);
    return !error;
}

}  // namespace

void DataCompatiblSerivce::checkDataCompatibl(const std::string& path) { DataCompatibl::checkDataCompatibl(path); }

void DataCompatibl::useIdentityStore(UserRegistEDB* ids) { identityStore.store(ids); }

void DataCompatibl::checkDataCompatibl(const std::string& path) {
    if (path.empty()) return;
    const std::string folder = path.back() == '/' ? path : path + "/";
    std::ifstream in(folder + kMarkerName, std::ios::binary);
    if (in) {
        std::string text(migrate::kMarkerMaxBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        if (parseVersionDatacompatibleFile(text) == 0) return;
    }
    const bool converted = checkDataCompatibleVersion0(folder);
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

bool DataCompatibl::checkDataCompatibleVersion0(const std::string& folder) { return walk(folder, 0); }

bool DataCompatibl::changIsVersion1(const std::string& name) { return listed(kKept, name); }

bool DataCompatibl::changeData_fileName(const std::string& folder, const std::string& name) {
    if (changIsVersion1(name)) return true;
    std::error_code ignored;
    if (name == kOldUserData) return convertOldUserData(folder);
    if (name == kOldTracks) {
        // Beside its user file it goes with that file's conversion.
        if (fs::exists(folder + kOldUserData, ignored)) return true;
        return convertOldTracks(folder);
    }
    if (name == "citycode.db") fs::remove(folder + "log.png", ignored);
    if (listed(kObsolete, name)) removeDatabase(folder + name);
    return true;
}
