// The sync worker: any part of the system queues a category after a local change (or
// for a refresh); one background thread drains the queue, sending each category's local
// additions, changes and deletions and then downloading what changed on the server. It
// renews the token once when asked, marks the records' new states, redraws the changed
// layers and tells the current screen when the account was signed in elsewhere. Each
// pass works for the account it began on and ends, its answers dropped, when the
// account changes.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "userdata/account/AccountRecords.h"
#include "userdata/store/UserDataBase.h"

class UserDataSend;

// The screen told about a sign-in on another device, or about tokens the server will no
// longer renew; called on the worker thread. Either way the user must log in again.
class UserUnlineDelegate {
  public:
    virtual ~UserUnlineDelegate() = default;
    virtual void userUnlineNotify(UserDataSend& sender) = 0;
    virtual void userLoginAgainNotify(UserDataSend& sender) = 0;
};

inline constexpr const char* kAllCategory = "allcategory";

class UserDataSend {
  public:
    static UserDataSend& Instance();
    ~UserDataSend();
    UserDataSend(const UserDataSend&) = delete;
    UserDataSend& operator=(const UserDataSend&) = delete;

    // Any thread. In login state 2 starts a background renewal; queues only in state 1.
    void addRequest(const std::string& category);
    // Any thread, state 1 only: starts the worker unless it runs.
    void sendUserData();
    // Signed in elsewhere: tells the delegate; with none, the next screen shown tells.
    void userUnline();
    // The renewal of the account's tokens was refused for good: tells the delegate (with
    // none, the next screen shown tells), and syncs nothing more while the user still
    // holds these tokens (until the next login).
    void userLoginAgain(const OptText& account, const OptText& token, const OptText& refleshToken);
    // Any thread: a notice no screen could show (refused: the login was refused for good,
    // else signed in elsewhere), for the next screen shown.
    void keepUntold(bool refused);
    // Main thread, a screen about to show: the notice kept for it, taken.
    std::optional<bool> takeUntold();
    // Any thread: the current user's tokens are those a renewal was refused for.
    bool loginRefused();
    UserUnlineDelegate* userUnlineDelegate() const { return m_userUnlineDelegate.load(); }
    void setUserUnlineDelegate(UserUnlineDelegate* delegate);
    // Neither queued requests nor a running worker.
    bool idle();
    // Any thread but the worker's, holding no store: drops the queued requests, ends the
    // running pass at its next step (its answers dropped) and waits for the worker to
    // end. What waited to be sent stays marked so in the files; a later request starts
    // the worker again.
    void stop();
    // Any thread: a stop() is waiting for the worker.
    bool stopping() const { return stopping_.load() > 0; }

    // --- the worker's own steps (its thread only) ---
    void sendUserData(const std::string& category);
    void sendUserEyeeData();
    void sendUserErrorEyeeData();
    void sendUserEyeeCategoryData(const std::string& category);
    void sendAllUserData();
    void sendAccountMaagerData();
    void downloadUserDataGeom(const std::string& category);

  private:
    UserDataSend();
    // The delegate; with none, the notice is kept for the next screen (one step with the
    // delegate's setting, so a notice is either told or kept for a screen that takes it).
    UserUnlineDelegate* delegateOrKeep(bool refused);
    void doSendThread();
    void doRequest(const std::string& category);

    std::deque<std::string> m_arrRequest;
    std::thread m_sendThread;
    bool running_ = false;   // under m_lock: the worker has not yet decided to end
    std::mutex m_lock;       // "DataSend"
    std::mutex m_threadLock;  // "THreadLOCK"
    std::atomic<UserUnlineDelegate*> m_userUnlineDelegate{nullptr};
    struct Tokens {
        OptText account, token, refleshToken;
        bool operator==(const Tokens&) const = default;
    };
    std::mutex refusedLock_;
    std::optional<Tokens> refused_;  // under refusedLock_
    std::optional<bool> untold_;     // under refusedLock_
    std::atomic<int> stopping_{0};  // stop() calls under way: no pass begins or goes on
};
