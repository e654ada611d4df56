#include "userdata/sync/Login.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/sync/UserDataSend.h"

using pellox::foundation::Timer;

Login& Login::Instance() {
    static Login instance;
    // A renewal that succeeds starts a sync pass: it ends before the sync worker stops.
    [[maybe_unused]] static const bool stopped =
        (pellox::life::atWayOut(pellox::life::Stage::kLogin, "login", [] { instance.stop(); }), true);
    return instance;
}

Login::~Login() { joinRenewals(); }

void Login::stop() {
    stopAutoLoginTimer();
    joinRenewals();
}

void Login::joinRenewals() {
    std::vector<Renewal> renewals;
    {
        std::lock_guard<std::mutex> guard(renewalsLock_);
        stopped_ = true;
        renewals.swap(renewals_);
    }
    for (Renewal& r : renewals)
        if (r.thread.joinable()) r.thread.join();
}

void Login::resume() {
    std::lock_guard<std::mutex> guard(renewalsLock_);
    stopped_ = false;
}

void Login::startAutoLoginTimer() {
    auto start = [this] {
        if (AutoLoginTimer_) return;
        setAutoLoginTimer(std::make_unique<Timer>(
            Timer::scheduledTimer(kAutoLoginIntervalSeconds, true, [this] { AutoLogin(); })));
    };
    if (pellox::foundation::isMainThread())
        start();
    else
        pellox::foundation::performOnMainThread(start);
}

void Login::stopAutoLoginTimer() {
    if (AutoLoginTimer_ && AutoLoginTimer_->isValid()) AutoLoginTimer_->invalidate();
    AutoLoginTimer_.reset();
}

void Login::setAutoLoginTimer(std::unique_ptr<Timer> timer) { AutoLoginTimer_ = std::move(timer); }

void Login::AutoLogin() { renewInBackground(true); }

void Login::LoginActiveNoTimer() { renewInBackground(false); }

void Login::renewInBackground(bool stopTimerOnSuccess) {
    std::lock_guard<std::mutex> guard(renewalsLock_);
    if (stopped_) return;
    // Finished renewals are joined here, so the list stays as short as the overlap.
    for (auto it = renewals_.begin(); it != renewals_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = renewals_.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    ++running_;
    renewals_.push_back({pellox::life::startThread("renewal", [this, stopTimerOnSuccess, done] {
                             renew(stopTimerOnSuccess);
                             --running_;
                             done->store(true);
                         }),
                         done});
}

int32_t Login::renewTokens(const OptText& account) {
    const TokenRenewal::Outcome renewal = TokenRenewal::Instance().renew(account);
    // Refused for good (or signed in elsewhere): every sync would fail from now on without
    // a word. Told once, by the caller whose request was refused, while the user is on it.
    LoginUserInfo& user = LoginUserInfo::Instance();
    if (renewal.toTell && user.userAccount() == account) {
        UserDataSend& worker = UserDataSend::Instance();
        if (renewal.status == RespondStatus::LoginAgain)
            worker.userLoginAgain(account, user.token(), user.refleshToken());
        else
            worker.userUnline();
    }
    return renewal.status;
}

void Login::renew(bool stopTimerOnSuccess) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    const OptText account = user.userAccount();
    const int32_t status = renewTokens(account);
    if ((status == RespondStatus::LoginAgain || status == RespondStatus::ElsewhereIn) && stopTimerOnSuccess)
        pellox::foundation::performOnMainThread([this] { stopAutoLoginTimer(); });
    if (status != RespondStatus::Success) return;
    // A logout or another login while the renewal ran: it no longer speaks for the user.
    if (!user.setOnlineIfStill(account)) return;
    UserDataSend& worker = UserDataSend::Instance();
    worker.addRequest(kAllCategory);
    worker.sendUserData();
    if (stopTimerOnSuccess) pellox::foundation::performOnMainThread([this] { stopAutoLoginTimer(); });
}
