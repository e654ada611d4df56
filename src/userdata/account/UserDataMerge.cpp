// The merge of what was kept while nobody was logged in into the account's file, on a
// background thread. Each step reads the logged-out file through a connection of its own
// and writes through the stores inside one transaction of the account connection,
// whose lock it holds for the whole step: no other thread's statement falls into it.
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "overlay/userdata/MapLayerManager.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

namespace {

// The merge thread; the next merge and the end of the process join it.
struct MergeRunner {
    std::mutex lock;
    std::thread thread;
    std::atomic<int> running{0};
    ~MergeRunner() {
        std::lock_guard<std::mutex> guard(lock);
        if (thread.joinable()) thread.join();
    }
};

MergeRunner& runner() {
    static MergeRunner instance;
    return instance;
}

// A plain file (no link) in a plain folder (no link) of the data folder.
bool plainFile(const std::string& folder, const std::string& file) {
    struct stat st{};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes the merged rows out of the logged-out file by id, not the whole table: a row
// stored there after the step read it (a conversion still running at start-up) stays for
// the next merge instead of being lost.
void clearMerged(DataBaseTemplate& loggedOut, const char* table, const std::vector<std::string>& ids) {
    loggedOut.begin_transaction();
    for (const std::string& id : ids) userstore::deleteRow(loggedOut, table, id);
    loggedOut.commit_transaction();
}

// Inserts every record the account file lacks, in one transaction held under the
// connection's lock; on success takes the merged records out of the logged-out table.
template <typename Store, typename Record>
bool mergeRecords(Store& store, std::optional<std::vector<Record>> records, DataBaseTemplate& loggedOut,
                  const char* table) {
    if (!records || records->empty()) return true;
    std::vector<std::string> ids;
    ids.reserve(records->size());
    for (const Record& record : *records) ids.push_back(record.infoID);
    DBManger::Session s = DBManger::Instance().session();
    if (s.db().begin_transaction() != 0) return false;
    for (Record& record : *records) {
        if (store.checkUserData(record)) continue;
        if (!store.insertUserData(record)) {
            s.db().rollback_rollback();
            return false;
        }
    }
    if (s.db().commit_transaction() != 0) {
        s.db().rollback_rollback();
        return false;
    }
    clearMerged(loggedOut, table, ids);
    return true;
}

}  // namespace

void UserDataCache::convertPublicDataToLoginUserData() {
    const std::string folder = DBManger::Instance().dataFolder() + kPublicAccount;
    const std::string file = folder + "/" + kUserStoreFileName;
    if (!plainFile(folder, file)) return;
    auto loggedOut = std::make_shared<DataBaseTemplate>();
    if (loggedOut->open_DB(file.c_str()) != 0) return;
    MergeRunner& r = runner();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.thread.joinable()) r.thread.join();
    ++r.running;
    r.thread = std::thread([this, loggedOut] {
        convertPublicMarkData(*loggedOut);
        convertPublicDestData(*loggedOut);
        convertPublicEyeeData(*loggedOut);
        convertPublicTrackData(*loggedOut);
        MapLayerManager::updateAllUserData();
        UserDataEeyeIF::notifyCamerasChanged();
        loggedOut->initDB();
        --runner().running;
    });
}

bool UserDataCache::mergeRunning() { return runner().running.load() > 0; }

bool UserDataCache::convertPublicMarkData(DataBaseTemplate& loggedOut) {
    const auto groups = UserDataMarkManger::getUserDBGroupData(&loggedOut);
    if (!groups || groups->empty()) return true;
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    DBManger::Session s = DBManger::Instance().session();
    int32_t count = marks.getGroupCount();
    std::vector<std::string> merged;
    if (s.db().begin_transaction() != 0) return false;
    const auto fail = [&s] {
        s.db().rollback_rollback();
        return false;
    };
    for (const UserDataGroup& group : *groups) {
        const bool known = marks.checkGroupData(group);
        auto list = UserDataMarkManger::getUserDBGroupMarkData_dbHandle(group.iGroupID, &loggedOut);
        if (!list || list->empty()) continue;
        for (const UserDataCollectInf& mark : *list) merged.push_back(mark.infoID);
        if (!known) {
            if (count + 1 > MarkGroupType::MaxGroups) {
                if (!convertMarkDataSaveToDefualtGruop(*list)) return fail();
                continue;
            }
            UserDataGroup added;
            added.GroupName = group.GroupName;
            if (marks.InsertGroupData(added) != 0) return fail();
            ++count;
        }
        for (UserDataCollectInf& mark : *list) {
            mark.groupName = group.GroupName;
            if (marks.checkUserData(mark)) continue;
            if (!marks.insertUserData(mark)) return fail();
        }
    }
    if (s.db().commit_transaction() != 0) return fail();
    clearMerged(loggedOut, "UserMark", merged);
    return true;
}

bool UserDataCache::convertMarkDataSaveToDefualtGruop(std::vector<UserDataCollectInf>& marks) {
    UserDataMarkManger& store = UserDataMarkManger::Instance();
    UserDataGroup group;
    if (!store.getDefualtGroupInfo(group)) return false;
    for (UserDataCollectInf& mark : marks) {
        mark.iType = group.iGroupID;
        mark.groupName = group.GroupName;
        if (store.checkUserData(mark)) continue;
        if (!store.insertUserData(mark)) return false;
    }
    return true;
}

bool UserDataCache::convertPublicDestData(DataBaseTemplate& loggedOut) {
    return mergeRecords(UserDataHistoryDestManger::Instance(), UserDataHistoryDestManger::getUserDBDestData(&loggedOut),
                        loggedOut, "UserDataHistoryDest");
}

bool UserDataCache::convertPublicEyeeData(DataBaseTemplate& loggedOut) {
    // Error reports are not merged, so they stay in the logged-out file.
    return mergeRecords(UserDataEeyeCache::Instance(), UserDataEeyeCache::getDBUserData(&loggedOut), loggedOut,
                        "UserDataEeye");
}

bool UserDataCache::convertPublicTrackData(DataBaseTemplate& loggedOut) {
    return mergeRecords(UserDataTrackManger::Instance(), UserDataTrackManger::getUserDBData(&loggedOut), loggedOut,
                        "UserDataTrackManger");
}
