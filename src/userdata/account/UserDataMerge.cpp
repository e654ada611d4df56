// The merge of what was kept while nobody was logged in into the account's file, on a
// background thread. Each step reads the logged-out file through a connection of its own
// and writes through the stores in bounded batches, each one transaction of the account
// connection under its lock: no other thread's statement falls into a batch, and no
// other thread's store call waits for a whole step.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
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

// Records written per locked transaction: a batch takes a few milliseconds, so a store
// call of another thread never waits long behind the merge.
constexpr size_t kMergeBatch = 32;

// Takes the merged rows out of the logged-out file by id, not the whole table: a row
// stored there after the step read it (a conversion still running at start-up) stays for
// the next merge instead of being lost.
void clearMerged(DataBaseTemplate& loggedOut, const char* table, const std::vector<std::string>& ids) {
    loggedOut.begin_transaction();
    for (const std::string& id : ids) userstore::deleteRow(loggedOut, table, id);
    loggedOut.commit_transaction();
}

// Writes the records batch by batch (writeBatch(first, last) false rolls its batch back
// and ends the step) and takes each committed batch out of the logged-out table. A stop
// between the commit and the clear leaves the batch in both files: the next merge finds
// its ids in the account and only clears them, so nothing is lost or doubled.
template <typename Record, typename WriteBatch>
bool mergeInBatches(std::vector<Record>& records, DataBaseTemplate& loggedOut, const char* table,
                    WriteBatch writeBatch) {
    using Iter = typename std::vector<Record>::iterator;
    for (size_t from = 0; from < records.size(); from += kMergeBatch) {
        const Iter first = records.begin() + static_cast<std::ptrdiff_t>(from);
        const Iter last = records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), from + kMergeBatch));
        std::vector<std::string> ids;
        ids.reserve(static_cast<size_t>(last - first));
        for (Iter it = first; it != last; ++it) ids.push_back(it->infoID);
        {
            DBManger::Session s = DBManger::Instance().session();
            if (s.db().begin_transaction() != 0) return false;
            if (!writeBatch(first, last) || s.db().commit_transaction() != 0) {
                s.db().rollback_rollback();
                return false;
            }
        }
        clearMerged(loggedOut, table, ids);
    }
    return true;
}

// Inserts every record the account file lacks; true when all are there.
template <typename Store, typename Record>
bool mergeRecords(Store& store, std::optional<std::vector<Record>> records, DataBaseTemplate& loggedOut,
                  const char* table) {
    if (!records) return true;
    return mergeInBatches(*records, loggedOut, table, [&store](auto first, auto last) {
        for (auto it = first; it != last; ++it) {
            if (store.checkUserData(*it)) continue;
            if (!store.insertUserData(*it)) return false;
        }
        return true;
    });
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
    if (!groups) return true;
    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    for (const UserDataGroup& group : *groups) {
        auto list = UserDataMarkManger::getUserDBGroupMarkData_dbHandle(group.iGroupID, &loggedOut);
        if (!list) continue;
        // Decided in the first batch, under its lock and inside its transaction: the
        // account's group of that name, a new one, or with ten groups the default group.
        bool decided = false;
        bool toDefault = false;
        const bool merged = mergeInBatches(*list, loggedOut, "UserMark", [&](auto first, auto last) {
            if (!decided) {
                decided = true;
                if (!marks.checkGroupData(group)) {
                    toDefault = marks.getGroupCount() + 1 > MarkGroupType::MaxGroups;
                    UserDataGroup added;
                    added.GroupName = group.GroupName;
                    if (!toDefault && marks.InsertGroupData(added) != 0) return false;
                }
            }
            if (toDefault) {
                std::vector<UserDataCollectInf> batch(first, last);
                return convertMarkDataSaveToDefualtGruop(batch);
            }
            for (auto it = first; it != last; ++it) {
                it->groupName = group.GroupName;
                if (marks.checkUserData(*it)) continue;
                if (!marks.insertUserData(*it)) return false;
            }
            return true;
        });
        if (!merged) return false;
    }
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
