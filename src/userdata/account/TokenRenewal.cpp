#include "userdata/account/TokenRenewal.h"

#include <cassert>
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "userdata/account/AccountReplies.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"
#include "userdata/store/DBManger.h"

namespace {

bool isRefusal(int32_t status) {
    return status == RespondStatus::LoginAgain || status == RespondStatus::ElsewhereIn;
}

bool renewable(const OauthInfo& tokens) {
    return tokens.refreshToken() && accountreply::usableTokenText(*tokens.refreshToken());
}

// The account's tokens now: those of the user logged in on it (a login puts them there
// before it stores them, and they are all there is when the store keeps nothing), else
// the stored ones; none without a refresh token that can be sent.
std::optional<OauthInfo> currentTokens(const std::string& account) {
    std::optional<OauthInfo> held = LoginUserInfo::Instance().tokensOf(account);
    if (held && renewable(*held)) return held;
    const std::unique_ptr<OauthInfo> stored = UserQJEDBManger::Instance().getUserOauthInfo(account);
    if (!stored || !renewable(*stored)) return std::nullopt;
    return *stored;
}

// Renewed tokens replace only the ones they were renewed from, in the store and in the
// current user: a login meanwhile keeps its fresher ones, a logout keeps none.
void keepRenewed(const std::string& account, const std::string& spent, OauthInfo renewed) {
    if (!renewed.userAccount()) renewed.setUserAccount(account);
    UserQJEDBManger::Instance().replaceUserOauthInfo_spent(renewed, spent);
    LoginUserInfo::Instance().takeRenewedTokens(account, spent, renewed.accessToken(), renewed.refreshToken());
}

}  // namespace

TokenRenewal& TokenRenewal::Instance() {
    static TokenRenewal instance;
    return instance;
}

int TokenRenewal::waiting() {
    std::lock_guard<std::mutex> guard(lock_);
    return waiting_;
}

bool TokenRenewal::letInFlightEnd(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(lock_);
    if (!inFlight_) return true;
    // Only the one in flight now: one that starts after it is cut by the network's stop.
    const uint64_t flight = flights_;
    ++waiting_;
    const bool ended = ended_.wait_for(lock, bound, [&] { return flights_ != flight; });
    --waiting_;
    return ended;
}

TokenRenewal::Outcome TokenRenewal::renew(const OptText& account) {
    // It waits on the network: on the main thread the screen would freeze for it.
    assert(!pellox::foundation::isMainThread());
    if (!account || account->empty() || *account == kPublicAccount) return {};
    std::unique_lock<std::mutex> lock(lock_);
    while (inFlight_) {
        const uint64_t flight = flights_;
        ++waiting_;
        ended_.wait(lock, [&] { return flights_ != flight; });
        --waiting_;
        // Its outcome is this caller's too; one for another account is followed by ours.
        if (last_.account == *account) {
            const Ended ended = last_;
            lock.unlock();
            return resolve(*account, ended.status, ended.spent, false);
        }
    }
    const std::optional<OauthInfo> now = currentTokens(*account);
    // A login kept without a usable refresh token can never be renewed: as after a
    // refusal, the user must log in again. So must one whose token the server answered.
    if (!now || answered_.count({*account, *now->refreshToken()})) {
        Outcome refused;
        refused.status = RespondStatus::LoginAgain;
        refused.toTell = true;
        return refused;
    }
    const std::string refresh = *now->refreshToken();
    inFlight_ = true;
    lock.unlock();

    OauthInfo renewed;
    bool unanswered = false;
    int32_t status = UserQJService::spendRefreshToken(refresh, &renewed, &unanswered);
    // Once, at once: within the server's reuse window a spent token gets its pair again.
    // After the network's stop this fails at once unsent, and the next start sends it.
    if (unanswered) status = UserQJService::spendRefreshToken(refresh, &renewed);
    if (status == RespondStatus::Success) keepRenewed(*account, refresh, renewed);
    // Resolved before the others wake: the one to tell is the caller that sent it.
    const Outcome outcome = resolve(*account, status, refresh, true);

    lock.lock();
    if (status == RespondStatus::Success || isRefusal(status)) answered_.insert({*account, refresh});
    last_ = Ended{*account, refresh, status};
    inFlight_ = false;
    ++flights_;
    lock.unlock();
    ended_.notify_all();
    return outcome;
}

TokenRenewal::Outcome TokenRenewal::resolve(const std::string& account, int32_t status, const std::string& spent,
                                            bool mayTell) {
    Outcome outcome;
    outcome.status = status;
    if (status != RespondStatus::Success && !isRefusal(status)) return outcome;
    const std::optional<OauthInfo> now = currentTokens(account);
    // Logged out meanwhile: nothing to go on with, nobody to tell.
    if (!now) {
        outcome.status = RespondStatus::Other;
        return outcome;
    }
    if (status == RespondStatus::Success || now->refreshToken() != spent) {
        // Renewed, or refused for tokens that a login has replaced since: the current ones go on.
        outcome.status = RespondStatus::Success;
        outcome.tokens = *now;
        return outcome;
    }
    outcome.toTell = mayTell;
    return outcome;
}
