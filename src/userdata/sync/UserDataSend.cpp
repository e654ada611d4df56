#include "userdata/sync/UserDataSend.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/os/UPF.h"
#include "overlay/userdata/MapLayerManager.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/DBManger.h"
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

// A pass's per-record writes as one transaction under the store's lock: a thousand
// state changes would otherwise be a thousand commits. No network call runs inside.
template <typename Work>
void inOneTransaction(Work&& work) {
    DBManger::Session s = DBManger::Instance().session();
    const bool began = s.db().begin_transaction() == 0;
    work();
    if (began && s.db().commit_transaction() != 0) s.db().rollback_rollback();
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

// One network step: the codec call, once more after a token renewal on status 2. false
// when the answer must be dropped (not online, the account changed, a failed renewal).
class SyncExchange {
  public:
    explicit SyncExchange(UserDataSend& worker) : worker_(worker) {}

    bool run(const std::function<void(UserDataRespondResultInfo&)>& call, UserDataRespondResultInfo& result) {
        if (!syncUserOnline()) return false;
        LoginUserInfo& user = LoginUserInfo::Instance();
        const OptText account = user.userAccount();
        call(result);
        if (user.userAccount() != account) return false;
        if (result.status() != RespondStatus::RenewToken) return true;
        const int32_t renewal = Login::renewTokens(account);
        if (user.userAccount() != account) return false;
        if (renewal == RespondStatus::ElsewhereIn) worker_.userUnline();
        if (renewal != RespondStatus::Success) return false;
        result = UserDataRespondResultInfo();
        call(result);
        return user.userAccount() == account;
    }

  private:
    UserDataSend& worker_;
};

namespace {

// A sent record whose state still says "on its way" returns to `back`; one its store
// rewrote meanwhile (an edit or a deletion) keeps that.
template <typename Record>
void sendBack(UserDataEDBBase<Record>& store, const std::string& id, int32_t back) {
    if (store.getUserDataState(id) & UserDataSyncState::Sending) store.updateUserDataState(back, id);
}

template <typename Record>
void applySent(UserDataEDBBase<Record>& store, const std::vector<std::string>& sent, bool answered,
               const UserDataRespondResultInfo& result, int32_t back) {
    if (!answered) return;
    const std::vector<std::string> failed = result.status() == RespondStatus::Success
                                                ? result.failIDs().value_or(std::vector<std::string>{})
                                                : std::vector<std::string>{};
    inOneTransaction([&] {
        for (const std::string& id : sent) {
            if (result.status() != RespondStatus::Success || has(failed, id)) {
                sendBack(store, id, back);
                continue;
            }
            const int32_t state = store.getUserDataState(id);
            if ((state & UserDataSyncState::Sending) && !(state & kNeverSentFlag))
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

template <typename Record>
void categoryPass(UserDataSend& worker, UserDataEDBBase<Record>& store, const std::string& category,
                  const std::function<std::optional<std::vector<Record>>(int32_t)>& fetch) {
    std::vector<Record> added;
    std::vector<Record> changed;
    std::vector<std::string> deleted;
    inOneTransaction([&] {
        added = fetch(UserDataOperation::New).value_or(std::vector<Record>{});
        for (const Record& r : added) store.updateUserDataState(UserDataSyncState::NewSending, r.infoID);
        changed = fetch(UserDataOperation::Changed).value_or(std::vector<Record>{});
        for (const Record& r : changed) store.updateUserDataState(UserDataSyncState::ChangedSending, r.infoID);
        deleted = idsOf(fetch(UserDataOperation::Deleted).value_or(std::vector<Record>{}));
    });
    SyncExchange exchange(worker);

    if (!added.empty()) {
        UserDataRespondResultInfo result;
        const bool answered = exchange.run(
            [&](UserDataRespondResultInfo& r) { UserDataShareService::uploadUserData_category_respondInfo(&added, category, &r); },
            result);
        applySent(store, idsOf(added), answered, result, UserDataSyncState::New);
    }
    if (!changed.empty()) {
        UserDataRespondResultInfo result;
        const bool answered = exchange.run(
            [&](UserDataRespondResultInfo& r) { UserDataShareService::updateUserData_category_respondInfo(&changed, category, &r); },
            result);
        applySent(store, idsOf(changed), answered, result, UserDataSyncState::Changed);
    }
    if (!deleted.empty()) {
        UserDataRespondResultInfo result;
        const bool answered = exchange.run(
            [&](UserDataRespondResultInfo& r) { UserDataShareService::deleteUserData_category_respondInfo(&deleted, category, &r); },
            result);
        if (answered && result.status() == RespondStatus::Success) {
            const std::vector<std::string> failed = result.failIDs().value_or(std::vector<std::string>{});
            inOneTransaction([&] {
                for (const std::string& id : deleted)
                    if (!has(failed, id)) store.deleteUserDataWithInfoID(id);
            });
        }
    }

    // Download what changed on the server since the category's time stamp.
    UserDataCache& cache = UserDataCache::Instance();
    const std::string stamp = synctext::fixed6(cache.getDataTimeStampWithCategory(category));
    UserDataRecords received;
    std::vector<std::string> removed;
    UserDataRespondResultInfo result;
    const bool answered = exchange.run(
        [&](UserDataRespondResultInfo& r) {
            received = UserDataRecords();
            removed.clear();
            UserDataShareService::downloadUserData_deleteIDs_categroy_timeStamp_respondInfo(&received, &removed,
                                                                                           category, stamp, &r);
        },
        result);
    if (!answered || result.status() != RespondStatus::Success) return;
    std::vector<Record>& records = listOf<Record>(received);
    inOneTransaction([&] {
        for (const std::string& id : removed) store.deleteUserDataWithInfoID(id);
        for (Record& r : records) {
            // A deletion the user made meanwhile is not undone: it goes out in the next pass.
            const int32_t local = store.getUserDataState(r.infoID);
            if (local == UserDataSyncState::Deleted || local == UserDataSyncState::DeletedSending) continue;
            const bool waiting =
                std::is_same_v<Record, userTrackInfo> && local == UserDataSyncState::WaitingPoints;
            r.state = waiting ? UserDataSyncState::WaitingPoints : UserDataSyncState::InStep;
            store.insertUserData(r);
        }
        cache.updateDataTimeStamp_category(result.timeStamp(), category);
    });
    if (!removed.empty() || !records.empty()) redraw(category);
}

}  // namespace

UserDataSend& UserDataSend::Instance() {
    static UserDataSend instance;
    return instance;
}

UserDataSend::~UserDataSend() {
    std::lock_guard<std::mutex> guard(m_threadLock);
    if (m_sendThread.joinable()) m_sendThread.join();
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
    m_sendThread = std::thread([this] { doSendThread(); });
}

bool UserDataSend::idle() {
    std::lock_guard<std::mutex> guard(m_lock);
    return !running_ && m_arrRequest.empty();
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
            request = m_arrRequest.front();
        }
        doRequest(request);
        std::lock_guard<std::mutex> guard(m_lock);
        m_arrRequest.pop_front();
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

void UserDataSend::userUnline() {
    if (UserUnlineDelegate* delegate = userUnlineDelegate()) delegate->userUnlineNotify(*this);
}

void UserDataSend::userLoginAgain() {
    UPF_ConsoleLog("[USERDATA] the server no longer renews the login; the user must log in again\n");
    if (UserUnlineDelegate* delegate = userUnlineDelegate()) delegate->userLoginAgainNotify(*this);
}

void UserDataSend::sendUserData(const std::string& category) {
    if (category == UserDataCategory::Marker) {
        UserDataMarkManger& store = UserDataMarkManger::Instance();
        categoryPass<UserDataCollectInf>(*this, store, category, [&store](int32_t op) { return store.getUserData(op); });
    } else if (category == UserDataCategory::Dest) {
        UserDataHistoryDestManger& store = UserDataHistoryDestManger::Instance();
        categoryPass<UserDataHistoryDestInfo>(*this, store, category,
                                              [&store](int32_t op) { return store.getUserData(op); });
    } else if (category == UserDataCategory::Track) {
        UserDataTrackManger& store = UserDataTrackManger::Instance();
        categoryPass<userTrackInfo>(*this, store, category, [&store](int32_t op) { return store.getUserData(op); });
    } else if (category == UserDataCategory::Eeye || category == UserDataCategory::EeyeBug) {
        sendUserEyeeCategoryData(category);
    }
}

void UserDataSend::sendUserEyeeData() { sendUserEyeeCategoryData(UserDataCategory::Eeye); }

void UserDataSend::sendUserErrorEyeeData() { sendUserEyeeCategoryData(UserDataCategory::EeyeBug); }

void UserDataSend::sendUserEyeeCategoryData(const std::string& category) {
    UserDataEeyeCache& store = UserDataEeyeCache::Instance();
    categoryPass<userEeyeInfo>(*this, store, category,
                               [&store, &category](int32_t op) { return store.getUserData_operationType(category, op); });
}

void UserDataSend::sendAllUserData() {
    for (const char* category : {UserDataCategory::Marker, UserDataCategory::Dest, UserDataCategory::Eeye,
                                 UserDataCategory::EeyeBug, UserDataCategory::Track})
        sendUserData(category);
    sendAccountMaagerData();
    downloadUserDataGeom(UserDataCategory::TrackPoint);
    if (syncUserOnline()) AccountManagerSendData::downLoadAccountManagerSafeMail();
}

void UserDataSend::sendAccountMaagerData() {
    if (!syncUserOnline()) return;
    const int32_t status = AccountManagerSendData::sendAccountMaagerData();
    if (status == RespondStatus::Success) AccountManagerSendData::downLoadAccountManagerData();
    else if (status == RespondStatus::ElsewhereIn) userUnline();
}

void UserDataSend::downloadUserDataGeom(const std::string& category) {
    if (category != UserDataCategory::TrackPoint) return;
    UserDataTrackManger& store = UserDataTrackManger::Instance();
    const std::vector<std::string> ids =
        idsOf(store.getUserData(UserDataOperation::WaitingPoints).value_or(std::vector<userTrackInfo>{}));
    if (ids.empty()) return;
    std::vector<userTrackInfo> received;
    UserDataRespondResultInfo result;
    const bool answered = SyncExchange(*this).run(
        [&](UserDataRespondResultInfo& r) {
            received.clear();
            UserDataShareService::downloadUserDataGeom_requestInfoIDs_category_respondInfo(&received, &ids, category, &r);
        },
        result);
    if (!answered || result.status() != RespondStatus::Success || received.empty()) return;
    for (userTrackInfo& track : received) {
        track.state = UserDataSyncState::InStep;
        store.updateUserDataGeom(track);
    }
    MapLayerManager::UpdataUserData(kLayerTrack);
}
