#include "userdata/sync/UserDataSend.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "engine/os/UPF.h"
#include "overlay/userdata/MapLayerManager.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/sync/AccountManagerSendData.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/SyncText.h"
#include "userdata/sync/UserDataShareService.h"

namespace {

constexpr int32_t kLayerMarks = 2;
constexpr int32_t kLayerCameras = 4;
constexpr int32_t kLayerTrack = 8;
constexpr int32_t kLayerHistory = 16;
constexpr int32_t kNeverSentFlag = 4096;

bool has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <typename Record>
std::vector<std::string> idsOf(const std::vector<Record>& records) {
    std::vector<std::string> ids;
    for (const Record& r : records) ids.push_back(r.infoID);
    return ids;
}

template <typename Record>
std::vector<Record>& listOf(UserDataRecords& all) {
    if constexpr (std::is_same_v<Record, UserDataCollectInf>) return all.marks;
    else if constexpr (std::is_same_v<Record, UserDataHistoryDestInfo>) return all.dests;
    else if constexpr (std::is_same_v<Record, userEeyeInfo>) return all.eyes;
    else return all.tracks;
}

}  // namespace

// What a pass works for: the account file open when it began (its connection's
// generation) and the user online on that account, whose tokens carry its requests. A
// store step runs only on that connection, under its lock; a network step's answer
// counts only while the file, the user and the worker's run are still those. Otherwise
// the pass ends, its answers dropped. The switch of account changes the file and the
// user's name under one hold of the same lock, so no pass begins on one account's file
// for another user, and none writes into the file that took its own's place.
class SyncPass {
  public:
    // None unless the user is online on an account whose file is the open one.
    static std::optional<SyncPass> begin(UserDataSend& worker) {
        if (worker.stopping() || worker.loginRefused()) return std::nullopt;
        DBManger::Session s = DBManger::Instance().session();
        LoginUserInfo& user = LoginUserInfo::Instance();
        const OptText account = user.userAccount();
        if (user.userLogined() != UserLoginState::Online || !account || *account == kPublicAccount ||
            *account != s.account())
            return std::nullopt;
        return SyncPass(worker, s.generation(), account);
    }

    bool holds() const {
        return !worker_.stopping() && DBManger::Instance().generation() == generation_ &&
               LoginUserInfo::Instance().userAccount() == account_ && !worker_.loginRefused();
    }

    // The work as one transaction on the pass's file (a thousand state changes would
    // otherwise be a thousand commits); false, with nothing done, once it is not open.
    // No network call runs inside.
    template <typename Work>
    bool step(Work&& work) const {
        std::optional<DBManger::Session> s = DBManger::Instance().sessionOn(generation_);
        if (!s) return false;
        const bool began = s->db().begin_transaction() == 0;
        work();
        if (began && s->db().commit_transaction() != 0) s->db().rollback_rollback();
        return true;
    }

    // One network step: the codec call, once more after a token renewal on status 2.
    // false when the answer must be dropped (not online, the pass no longer holds, a
    // failed renewal).
    bool exchange(const std::function<void(UserDataRespondResultInfo&)>& call,
                  UserDataRespondResultInfo& result) {
        if (!syncUserOnline() || !holds()) return false;
        call(result);
        if (!holds()) return false;
        if (result.status() != RespondStatus::RenewToken) return true;
        // Shared with any renewal in flight; a refusal is told there.
        const int32_t renewal = Login::renewTokens(account_);
        if (!holds() || renewal != RespondStatus::Success) return false;
        result = UserDataRespondResultInfo();
        call(result);
        return holds();
    }

  private:
    SyncPass(UserDataSend& worker, uint64_t generation, OptText account)
        : worker_(worker), generation_(generation), account_(std::move(account)) {}

    UserDataSend& worker_;
    uint64_t generation_;
    OptText account_;
};

namespace {

// A sent record whose state still says "on its way" returns to `back`; one its store
// rewrote meanwhile (an edit or a deletion) keeps that.
template <typename Record>
void sendBack(UserDataEDBBase<Record>& store, const std::string& id, int32_t back) {
    if (store.getUserDataState(id) & UserDataSyncState::Sending) store.updateUserDataState(back, id);
}

// The ids an answer taken by the server refused; none for an answer it did not take.
std::vector<std::string> refusedIn(const UserDataRespondResultInfo& result) {
    if (result.status() != RespondStatus::Success) return {};
    return result.failIDs().value_or(std::vector<std::string>{});
}

bool inStepNow(int32_t state) { return (state & UserDataSyncState::Sending) && !(state & kNeverSentFlag); }

// What a pass's sends leave for its download.
struct SentOutcome {
    // Edited while on their way: the server's copy that the download brings back is the
    // one sent before the edit, and the edit still has to go up.
    std::vector<std::string> editedMeanwhile;
    // Changes the server refused (an answer it took).
    std::vector<std::string> refusedChanges;
};

// The answer to the records sent as new. Taken: each still on its way is in step; one
// edited during this, its first send (its store made it new again) is the server's now,
// so its edit goes up as a change. One the server refused as it was sent stays on the
// device and is not sent again until it is edited; one edited meanwhile goes as new again.
template <typename Record>
void applyAdded(const SyncPass& pass, UserDataEDBBase<Record>& store, const std::string& category,
                const std::vector<std::string>& sent, const UserDataRespondResultInfo& result, SentOutcome& outcome) {
    const bool taken = result.status() == RespondStatus::Success;
    const std::vector<std::string> refused = refusedIn(result);
    std::vector<std::string> stopped;
    pass.step([&] {
        for (const std::string& id : sent) {
            const int32_t state = store.getUserDataState(id);
            if (state == UserDataSyncState::New || state == UserDataSyncState::Changed) {
                outcome.editedMeanwhile.push_back(id);
                if (state == UserDataSyncState::New && taken && !has(refused, id))
                    store.updateUserDataState(UserDataSyncState::Changed, id);
            } else if (!(state & UserDataSyncState::Sending)) {
                continue;  // deleted meanwhile: the deletion goes up
            } else if (!taken) {
                store.updateUserDataState(UserDataSyncState::New, id);
            } else if (has(refused, id)) {
                store.updateUserDataState(UserDataSyncState::NewRefused, id);
                stopped.push_back(id);
            } else if (inStepNow(state)) {
                store.updateUserDataState(UserDataSyncState::InStep, id);
            }
        }
    });
    for (const std::string& id : stopped)
        UPF_ConsoleLog("[USERDATA] the server refuses the %s record %s: it stays on this device and is not sent "
                       "again until it is edited\n",
                       category.c_str(), id.c_str());
}

// The answer to the records sent as changes: those the server refused, or all when it
// took no answer, go back to "changed".
template <typename Record>
void applyChanged(const SyncPass& pass, UserDataEDBBase<Record>& store, const std::vector<std::string>& sent,
                  const UserDataRespondResultInfo& result, SentOutcome& outcome) {
    const bool taken = result.status() == RespondStatus::Success;
    outcome.refusedChanges = refusedIn(result);
    pass.step([&] {
        for (const std::string& id : sent) {
            const int32_t state = store.getUserDataState(id);
            if (state == UserDataSyncState::Changed)
                outcome.editedMeanwhile.push_back(id);
            else if (!taken || has(outcome.refusedChanges, id))
                sendBack(store, id, UserDataSyncState::Changed);
            else if (inStepNow(state))
                store.updateUserDataState(UserDataSyncState::InStep, id);
        }
    });
}

void redraw(const std::string& category) {
    if (category == UserDataCategory::Marker) MapLayerManager::UpdataUserData(kLayerMarks);
    if (category == UserDataCategory::Dest) MapLayerManager::UpdataUserData(kLayerHistory);
    if (category == UserDataCategory::Eeye || category == UserDataCategory::EeyeBug) {
        MapLayerManager::UpdataUserData(kLayerCameras);
        UserDataEeyeIF::notifyCamerasChanged();
    }
}

// One category's pass: its file's pending changes out, then what changed on the server
// in. The records it marks "on their way" in a file it can no longer write go out again
// with that account's next pass.
template <typename Record>
void categoryPass(SyncPass& pass, UserDataEDBBase<Record>& store, const std::string& category,
                  const std::function<std::optional<std::vector<Record>>(int32_t)>& fetch) {
    std::vector<Record> added;
    std::vector<Record> changed;
    std::vector<std::string> deleted;
    const bool read = pass.step([&] {
        added = fetch(UserDataOperation::New).value_or(std::vector<Record>{});
        for (const Record& r : added) store.updateUserDataState(UserDataSyncState::NewSending, r.infoID);
        changed = fetch(UserDataOperation::Changed).value_or(std::vector<Record>{});
        for (const Record& r : changed)
            store.updateUserDataState(UserDataSyncState::ChangedSending, r.infoID);
        deleted = idsOf(fetch(UserDataOperation::Deleted).value_or(std::vector<Record>{}));
    });
    if (!read) return;

    SentOutcome sent;
    if (!added.empty()) {
        UserDataRespondResultInfo result;
        const bool answered = pass.exchange(
            [&](UserDataRespondResultInfo& r) {
                UserDataShareService::uploadUserData_category_respondInfo(&added, category, &r);
            },
            result);
        if (answered) applyAdded(pass, store, category, idsOf(added), result, sent);
    }
    if (!changed.empty()) {
        UserDataRespondResultInfo result;
        const bool answered = pass.exchange(
            [&](UserDataRespondResultInfo& r) {
                UserDataShareService::updateUserData_category_respondInfo(&changed, category, &r);
            },
            result);
        if (answered) applyChanged(pass, store, idsOf(changed), result, sent);
    }
    if (!deleted.empty()) {
        UserDataRespondResultInfo result;
        const bool answered = pass.exchange(
            [&](UserDataRespondResultInfo& r) {
                UserDataShareService::deleteUserData_category_respondInfo(&deleted, category, &r);
            },
            result);
        if (answered && result.status() == RespondStatus::Success) {
            const std::vector<std::string> failed = result.failIDs().value_or(std::vector<std::string>{});
            pass.step([&] {
                for (const std::string& id : deleted)
                    if (!has(failed, id)) store.deleteUserDataWithInfoID(id);
            });
        }
    }

    // Download what changed on the server since the category's time stamp in this file.
    UserDataCache& cache = UserDataCache::Instance();
    double since = 0;
    if (!pass.step([&] { since = cache.getDataTimeStampWithCategory(category); })) return;
    const std::string stamp = synctext::fixed6(since);
    UserDataRecords received;
    std::vector<std::string> removed;
    UserDataRespondResultInfo result;
    const bool answered = pass.exchange(
        [&](UserDataRespondResultInfo& r) {
            received = UserDataRecords();
            removed.clear();
            UserDataShareService::downloadUserData_deleteIDs_categroy_timeStamp_respondInfo(&received, &removed,
                                                                                           category, stamp, &r);
        },
        result);
    if (!answered || result.status() != RespondStatus::Success) return;
    std::vector<Record>& records = listOf<Record>(received);
    bool sendAsNew = false;
    const bool written = pass.step([&] {
        for (const std::string& id : removed) store.deleteUserDataWithInfoID(id);
        for (Record& r : records) {
            // A deletion the user made meanwhile is not undone, nor an edit made while the
            // record was on its way: they go out in the next pass.
            const int32_t local = store.getUserDataState(r.infoID);
            if (local == UserDataSyncState::Deleted || local == UserDataSyncState::DeletedSending) continue;
            if (has(sent.editedMeanwhile, r.infoID)) continue;
            const bool waiting =
                std::is_same_v<Record, userTrackInfo> && local == UserDataSyncState::WaitingPoints;
            r.state = waiting ? UserDataSyncState::WaitingPoints : UserDataSyncState::InStep;
            store.insertUserData(r);
        }
        cache.updateDataTimeStamp_category(result.timeStamp(), category);
        // A change the server refused and that this download neither brought nor removed
        // is of a record the server does not hold (kept as changed by an earlier version,
        // never sent as new): it goes up as new.
        for (const std::string& id : sent.refusedChanges) {
            if (store.getUserDataState(id) != UserDataSyncState::Changed) continue;
            store.updateUserDataState(UserDataSyncState::New, id);
            sendAsNew = true;
        }
    });
    if (written && (!removed.empty() || !records.empty())) redraw(category);
    if (sendAsNew) userstore::queueCategory(category.c_str());
}

}  // namespace

UserDataSend& UserDataSend::Instance() {
    static UserDataSend instance;
    [[maybe_unused]] static const bool stopped =
        (pellox::life::atWayOut(pellox::life::Stage::kSync, "sync", [] { instance.stop(); }), true);
    return instance;
}

// Made after the stores, so destroyed before them: a pass still running as the process
// ends is ended before they go.
UserDataSend::UserDataSend() {
    userstore::makeStores();
}

UserDataSend::~UserDataSend() {
    stop();
}

void UserDataSend::addRequest(const std::string& category) {
    const int32_t state = LoginUserInfo::Instance().userLogined();
    if (state == UserLoginState::NotRenewed) Login::Instance().LoginActiveNoTimer();
    if (state != UserLoginState::Online) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_arrRequest.push_back(category);
}

void UserDataSend::sendUserData() {
    if (!syncUserOnline()) return;
    std::lock_guard<std::mutex> threadGuard(m_threadLock);
    {
        // The worker decides to end under this lock too: a request queued before it
        // ended is seen by it, one queued after starts a new worker here.
        std::lock_guard<std::mutex> guard(m_lock);
        if (running_) return;
        running_ = true;
    }
    if (m_sendThread.joinable()) m_sendThread.join();
    m_sendThread = pellox::life::startThread("sync", [this] { doSendThread(); });
}

bool UserDataSend::idle() {
    std::lock_guard<std::mutex> guard(m_lock);
    return !running_ && m_arrRequest.empty();
}

void UserDataSend::stop() {
    ++stopping_;
    std::thread ending;
    {
        std::lock_guard<std::mutex> threadGuard(m_threadLock);
        std::lock_guard<std::mutex> guard(m_lock);
        m_arrRequest.clear();
        ending = std::move(m_sendThread);
    }
    // Not under the locks: the ending pass may still queue a request (a track received
    // without its points), and queueing takes them.
    if (ending.joinable()) ending.join();
    --stopping_;
}

void UserDataSend::doSendThread() {
    for (;;) {
        std::string request;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_arrRequest.empty()) {
                running_ = false;
                return;
            }
            request = std::move(m_arrRequest.front());
            m_arrRequest.pop_front();
        }
        doRequest(request);
    }
}

void UserDataSend::doRequest(const std::string& category) {
    if (category == UserDataCategory::Marker || category == UserDataCategory::Dest ||
        category == UserDataCategory::Track)
        sendUserData(category);
    else if (category == UserDataCategory::TrackPoint)
        downloadUserDataGeom(category);
    else if (category == UserDataCategory::Eeye)
        sendUserEyeeData();
    else if (category == UserDataCategory::EeyeBug)
        sendUserErrorEyeeData();
    else if (category == kAllCategory)
        sendAllUserData();
}

void UserDataSend::setUserUnlineDelegate(UserUnlineDelegate* delegate) {
    std::lock_guard<std::mutex> guard(refusedLock_);
    m_userUnlineDelegate.store(delegate);
}

UserUnlineDelegate* UserDataSend::delegateOrKeep(bool refused) {
    std::lock_guard<std::mutex> guard(refusedLock_);
    UserUnlineDelegate* delegate = m_userUnlineDelegate.load();
    if (!delegate) untold_ = refused;
    return delegate;
}

void UserDataSend::userUnline() {
    if (UserUnlineDelegate* delegate = delegateOrKeep(false)) delegate->userUnlineNotify(*this);
}

void UserDataSend::userLoginAgain(const OptText& account, const OptText& token, const OptText& refleshToken) {
    const Tokens tokens{account, token, refleshToken};
    bool fresh;
    {
        // Every further request with these tokens would only be refused again, whether or
        // not a screen takes the user offline.
        std::lock_guard<std::mutex> guard(refusedLock_);
        fresh = refused_ != tokens;
        refused_ = tokens;
    }
    // Once per refused token, however often a caller meets it again.
    if (fresh)
        UPF_ConsoleLog("[USERDATA] the server no longer renews the login; the user must log in again\n");
    if (UserUnlineDelegate* delegate = delegateOrKeep(true)) delegate->userLoginAgainNotify(*this);
}

void UserDataSend::keepUntold(bool refused) {
    std::lock_guard<std::mutex> guard(refusedLock_);
    untold_ = refused;
}

std::optional<bool> UserDataSend::takeUntold() {
    std::lock_guard<std::mutex> guard(refusedLock_);
    return std::exchange(untold_, std::nullopt);
}

bool UserDataSend::loginRefused() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    const Tokens current{user.userAccount(), user.token(), user.refleshToken()};
    std::lock_guard<std::mutex> guard(refusedLock_);
    return refused_ && *refused_ == current;
}

void UserDataSend::sendUserData(const std::string& category) {
    if (category == UserDataCategory::Eeye || category == UserDataCategory::EeyeBug)
        return sendUserEyeeCategoryData(category);
    std::optional<SyncPass> pass = SyncPass::begin(*this);
    if (!pass) return;
    if (category == UserDataCategory::Marker) {
        UserDataMarkManger& store = UserDataMarkManger::Instance();
        categoryPass<UserDataCollectInf>(*pass, store, category,
                                         [&store](int32_t op) { return store.getUserData(op); });
    } else if (category == UserDataCategory::Dest) {
        UserDataHistoryDestManger& store = UserDataHistoryDestManger::Instance();
        categoryPass<UserDataHistoryDestInfo>(*pass, store, category,
                                              [&store](int32_t op) { return store.getUserData(op); });
    } else if (category == UserDataCategory::Track) {
        UserDataTrackManger& store = UserDataTrackManger::Instance();
        categoryPass<userTrackInfo>(*pass, store, category,
                                    [&store](int32_t op) { return store.getUserData(op); });
    }
}

void UserDataSend::sendUserEyeeData() { sendUserEyeeCategoryData(UserDataCategory::Eeye); }

void UserDataSend::sendUserErrorEyeeData() { sendUserEyeeCategoryData(UserDataCategory::EeyeBug); }

void UserDataSend::sendUserEyeeCategoryData(const std::string& category) {
    std::optional<SyncPass> pass = SyncPass::begin(*this);
    if (!pass) return;
    UserDataEeyeCache& store = UserDataEeyeCache::Instance();
    categoryPass<userEeyeInfo>(*pass, store, category, [&store, &category](int32_t op) {
        return store.getUserData_operationType(category, op);
    });
}

void UserDataSend::sendAllUserData() {
    for (const char* category : {UserDataCategory::Marker, UserDataCategory::Dest, UserDataCategory::Eeye,
                                 UserDataCategory::EeyeBug, UserDataCategory::Track})
        sendUserData(category);
    sendAccountMaagerData();
    downloadUserDataGeom(UserDataCategory::TrackPoint);
    if (SyncPass::begin(*this)) AccountManagerSendData::downLoadAccountManagerSafeMail();
}

void UserDataSend::sendAccountMaagerData() {
    if (!SyncPass::begin(*this)) return;
    const int32_t status = AccountManagerSendData::sendAccountMaagerData();
    if (status == RespondStatus::Success) AccountManagerSendData::downLoadAccountManagerData();
    else if (status == RespondStatus::ElsewhereIn) userUnline();
}

void UserDataSend::downloadUserDataGeom(const std::string& category) {
    if (category != UserDataCategory::TrackPoint) return;
    std::optional<SyncPass> pass = SyncPass::begin(*this);
    if (!pass) return;
    UserDataTrackManger& store = UserDataTrackManger::Instance();
    std::vector<std::string> ids;
    pass->step([&] {
        ids =
            idsOf(store.getUserData(UserDataOperation::WaitingPoints).value_or(std::vector<userTrackInfo>{}));
    });
    if (ids.empty()) return;
    std::vector<userTrackInfo> received;
    UserDataRespondResultInfo result;
    const bool answered = pass->exchange(
        [&](UserDataRespondResultInfo& r) {
            received.clear();
            UserDataShareService::downloadUserDataGeom_requestInfoIDs_category_respondInfo(&received, &ids, category, &r);
        },
        result);
    if (!answered || result.status() != RespondStatus::Success || received.empty()) return;
    const bool written = pass->step([&] {
        for (userTrackInfo& track : received) {
            track.state = UserDataSyncState::InStep;
            store.updateUserDataGeom(track);
        }
    });
    if (written) MapLayerManager::UpdataUserData(kLayerTrack);
}
