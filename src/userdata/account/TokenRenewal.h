// One token renewal in flight at a time, whoever asks for it (the start-up login, the
// retry timer, a sync pass, the account screens). The server spends a refresh token on
// its first use: a second renewal with the same token is refused, and that refusal once
// logged the user out. So a caller that comes while a renewal is in flight waits for it
// and takes its outcome, and no refresh token the server answered is sent again.
//
// A refusal ends the login only when it refused the tokens that are still current: when a
// login (or a logout) replaced them meanwhile, it is about old tokens, and the caller goes
// on with the current ones. A renewed pair replaces only the tokens it was renewed from,
// never fresher ones a login stored meanwhile.
//
// A renewal that got no answer (its deadline, a cut connection, the network stopped) may
// still have spent the token at the server, which then gives the same pair again for a
// while: so it is sent once more at once, with the same token, before anyone else may
// send it, and it is never remembered as answered.
//
// Threads: renew() on background threads only (it waits on the network, or on the renewal
// in flight); waiting() on any; letInFlightEnd() on the main thread in the way out, which
// may wait there because no step of a renewal waits on the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "userdata/account/AccountRecords.h"

class TokenRenewal {
  public:
    struct Outcome {
        int32_t status = RespondStatus::Other;  // RespondStatus
        // Success: the account's current tokens, to go on with (the renewed ones, or those
        // that took the place of the refused ones).
        OauthInfo tokens;
        // LoginAgain or ElsewhereIn: this caller ends the login and tells the user; the
        // others that took the same outcome keep quiet.
        bool toTell = false;
    };

    static TokenRenewal& Instance();
    TokenRenewal(const TokenRenewal&) = delete;
    TokenRenewal& operator=(const TokenRenewal&) = delete;

    // Renews the account's stored tokens, or takes the outcome of the renewal in flight.
    // On success the renewed tokens are stored and put into the current user, each only
    // where the tokens it was renewed from are still there. Background threads only.
    Outcome renew(const OptText& account);

    // Callers waiting on the renewal in flight (the way out among them). Any thread.
    int waiting();

    // The way out, before the network stops: lets the renewal in flight end (its pair
    // stored) within the bound. True when none is in flight any more. On the main thread,
    // or any other: it waits only for the renewal's own steps, never for what its caller
    // does with the outcome (a notice shown on the main thread).
    bool letInFlightEnd(std::chrono::milliseconds bound);

  private:
    TokenRenewal() = default;
    // What a renewal that spent `spent` and got `status` means for the account now.
    static Outcome resolve(const std::string& account, int32_t status, const std::string& spent, bool mayTell);

    std::mutex lock_;
    std::condition_variable ended_;
    bool inFlight_ = false;
    uint64_t flights_ = 0;  // renewals ended
    int waiting_ = 0;
    struct Ended {
        std::string account, spent;
        int32_t status = RespondStatus::Other;
    } last_;
    // The refresh tokens the server answered (spent, or refused for good): never sent again.
    std::set<std::pair<std::string, std::string>> answered_;
};
