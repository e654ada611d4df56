// The merge of what was kept while nobody was logged in into the account's file, on a
// background thread. Each step reads the logged-out file through a connection of its own
// and writes through the stores in bounded batches, each one transaction of the account
// connection under its lock: no other thread's statement falls into a batch, and no
// other thread's store call waits for a whole step. The merge is bound to the account
// file open when it starts: once another file took its place (a logout, another login)
// no batch is written and nothing more leaves the logged-out file.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "overlay/userdata/MapLayerManager.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

namespace {

// The merge thread; the next merge and the way out join it (before the stores it writes
// go: they are made first).
struct MergeRunner {
    std::mutex lock;
    std::thread thread;
    std::atomic<int> running{0};
    MergeRunner() { userstore::makeStores(); }
    ~MergeRunner() { join(); }
    void join() {
        std::lock_guard<std::mutex> guard(lock);
        if (thread.joinable()) thread.join();
    }
};

MergeRunner& runner() {
    static MergeRunner instance;
    [[maybe_unused]] static const bool joined =
        (pellox::life::atWayOut(pellox::life::Stage::kMerge, "merge", [] { instance.join(); }), true);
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

// The generation of the open account file; none while the logged-out file is open (the
// merge would read and clear the very rows it writes).
std::optional<uint64_t> accountFile() {
    DBManger::Session s = DBManger::Instance().session();
    if (s.account() == kPublicAccount) return std::nullopt;
    return s.generation();
}

// Writes the records batch by batch into the file of that generation (writeBatch(first,
// last) false rolls its batch back and ends the step, as does another file in its place)
// and takes each committed batch out of the logged-out table. A stop between the commit
// and the clear leaves the batch in both files: the next merge finds its ids in the
// account and only clears them, so nothing is lost or doubled.
template <typename Record, typename WriteBatch>
bool mergeInBatches(uint64_t generation, std::vector<Record>& records, DataBaseTemplate& loggedOut,
                    const char* table, WriteBatch writeBatch) {
    using Iter = typename std::vector<Record>::iterator;
    for (size_t from = 0; from < records.size(); from += kMergeBatch) {
        const Iter first = records.begin() + static_cast<std::ptrdiff_t>(from);
        const Iter last = records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), from + kMergeBatch));
        std::vector<std::string> ids;
        ids.reserve(static_cast<size_t>(last - first));
        for (Iter it = first; it != last; ++it) ids.push_back(it->infoID);
        {
            std::optional<DBManger::Session> s = DBManger::Instance().sessionOn(generation);
            if (!s || s->db().begin_transaction() != 0) return false;
            if (!writeBatch(first, last) || s->db().commit_transaction() != 0) {
                s->db().rollback_rollback();
                return false;
            }
        }
        clearMerged(loggedOut, table, ids);
    }
    return true;
}

// Inserts every record the account file lacks; true when all are there.
template <typename Store, typename Record>
bool mergeRecords(uint64_t generation, Store& store, std::optional<std::vector<Record>> records,
                  DataBaseTemplate& loggedOut, const char* table) {
    if (!records) return true;
    return mergeInBatches(generation, *records, loggedOut, table, [&store](auto first, auto last) {
        for (auto it = first; it != last; ++it) {
            if (store.checkUserData(*it)) continue;
            if (!store.insertUserData(*it)) return false;
        }
        return true;
    });
}

bool mergeMarks(uint64_t generation, DataBaseTemplate& loggedOut) {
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
        const bool merged =
            mergeInBatches(generation, *list, loggedOut, "UserMark", [&](auto first, auto last) {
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
                    return UserDataCache::Instance().convertMarkDataSaveToDefualtGruop(batch);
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

bool mergeDests(uint64_t generation, DataBaseTemplate& loggedOut) {
    return mergeRecords(generation, UserDataHistoryDestManger::Instance(),
                        UserDataHistoryDestManger::getUserDBDestData(&loggedOut), loggedOut,
                        "UserDataHistoryDest");
}

bool mergeEyes(uint64_t generation, DataBaseTemplate& loggedOut) {
    // Error reports are not merged, so they stay in the logged-out file.
    return mergeRecords(generation, UserDataEeyeCache::Instance(),
                        UserDataEeyeCache::getDBUserData(&loggedOut), loggedOut, "UserDataEeye");
}

bool mergeTracks(uint64_t generation, DataBaseTemplate& loggedOut) {
    return mergeRecords(generation, UserDataTrackManger::Instance(),
                        UserDataTrackManger::getUserDBData(&loggedOut), loggedOut, "UserDataTrackManger");
}

// A step called on its own merges into the account file open now.
template <typename Step>
bool intoOpenAccount(Step step, DataBaseTemplate& loggedOut) {
    const std::optional<uint64_t> generation = accountFile();
    return generation && step(*generation, loggedOut);
}

}  // namespace

void UserDataCache::convertPublicDataToLoginUserData() {
    const std::optional<uint64_t> generation = accountFile();
    if (!generation) return;
    const std::string folder = DBManger::Instance().dataFolder() + kPublicAccount;
    const std::string file = folder + "/" + kUserStoreFileName;
    if (!plainFile(folder, file)) return;
    auto loggedOut = std::make_shared<DataBaseTemplate>();
    if (loggedOut->open_DB(file.c_str()) != 0) return;
    MergeRunner& r = runner();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.thread.joinable()) r.thread.join();
    ++r.running;
    r.thread = pellox::life::startThread("merge", [loggedOut, generation = *generation] {
        mergeMarks(generation, *loggedOut);
        mergeDests(generation, *loggedOut);
        mergeEyes(generation, *loggedOut);
        mergeTracks(generation, *loggedOut);
        MapLayerManager::updateAllUserData();
        UserDataEeyeIF::notifyCamerasChanged();
        loggedOut->initDB();
        --runner().running;
    });
}

bool UserDataCache::mergeRunning() {
    return runner().running.load() > 0;
}

void UserDataCache::waitForMerge() {
    runner().join();
}

bool UserDataCache::convertPublicMarkData(DataBaseTemplate& loggedOut) {
    return intoOpenAccount(mergeMarks, loggedOut);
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
    return intoOpenAccount(mergeDests, loggedOut);
}

bool UserDataCache::convertPublicEyeeData(DataBaseTemplate& loggedOut) {
    return intoOpenAccount(mergeEyes, loggedOut);
}

bool UserDataCache::convertPublicTrackData(DataBaseTemplate& loggedOut) {
    return intoOpenAccount(mergeTracks, loggedOut);
}
