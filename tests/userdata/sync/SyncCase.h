// A sync case: the account server case with the interface clock by hand, the seed
// account signed in on the device, and helpers to move to a second device folder.
#pragma once

#include <atomic>
#include <string>

#include "../account/AccountServerCase.h"
#include "edbfixture/TempFolder.h"
#include "userdata/sync/UserDataSend.h"

namespace synctest {

// Queues the category and starts the worker, as the stores do after a change.
void queue(const char* category);

// The screen the worker tells, counting what it was told.
struct CountingDelegate : UserUnlineDelegate {
    explicit CountingDelegate(bool signsOut = true) : signsOut(signsOut) {}
    const bool signsOut;
    std::atomic<int> calls{0};
    std::atomic<int> loginAgain{0};
    void userUnlineNotify(UserDataSend&) override { ++calls; }
    // Signs the user out as the screens do, unless it is one that does nothing.
    void userLoginAgainNotify(UserDataSend&) override;
};

class SyncCase : public accounttest::AccountServerCase {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Signs the account in on the current device as the login screen does: tokens
    // stored, the user in `state` on the account's files.
    void signIn(int32_t state, const std::string& account = accounttest::kSeedAccount,
                const std::string& password = accounttest::kSeedPassword);
    // Moves the process to device folder `which` (0: the case's own, 1: a second one);
    // its user comes from that device's store, offline.
    void useDevice(int which);
    // Waits for background renewals and the sync worker, then runs the main queue.
    static bool settle();
    // Every request the server got on the path (e.g. "/favorites/add_batch.json").
    std::vector<nlohmann::json> receivedOn(const std::string& path) const;

    edbfixture::TempFolder second_;
};

}  // namespace synctest
