// Brings a user who is logged in but offline (login state 2) back online: renews the
// tokens in the background, once on demand or every 120 s on a main-loop timer until it
// succeeds, and then starts a full synchronisation.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "userdata/account/AccountRecords.h"

namespace pellox::foundation {
class Timer;
}

inline constexpr double kAutoLoginIntervalSeconds = 120.0;

class Login {
  public:
    static Login& Instance();
    ~Login();
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    // Any thread: makes the 120 s timer on the main thread unless one exists.
    void startAutoLoginTimer();
    // A timer tick: one renewal in the background; success also stops the timer.
    void AutoLogin();
    // One renewal in the background; any timer is left alone.
    void LoginActiveNoTimer();
    // Main thread.
    void stopAutoLoginTimer();
    // Main thread: the running timer, or none.
    const pellox::foundation::Timer* AutoLoginTimer() const { return AutoLoginTimer_.get(); }
    void setAutoLoginTimer(std::unique_ptr<pellox::foundation::Timer> timer);

    // Renews the account's tokens, sharing the renewal in flight (TokenRenewal: stored and
    // put into the current user on success); a refusal of the current tokens is told here,
    // once. The RespondStatus: success when the current tokens may be used again.
    static int32_t renewTokens(const OptText& account);

    // Background renewals not yet finished.
    int renewalsRunning() const { return running_.load(); }

    // The way out (main thread, the network stopped): the timer stops, the renewals under
    // way end and are joined, and none starts until resume() (a new start of the engine).
    void stop();
    void resume();

  private:
    Login() = default;
    void renewInBackground(bool stopTimerOnSuccess);
    // Refuses new renewals and joins those under way.
    void joinRenewals();
    void renew(bool stopTimerOnSuccess);

    std::unique_ptr<pellox::foundation::Timer> AutoLoginTimer_;  // main thread only

    struct Renewal {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex renewalsLock_;
    std::vector<Renewal> renewals_;
    bool stopped_ = false;  // under renewalsLock_
    std::atomic<int> running_{0};
};
