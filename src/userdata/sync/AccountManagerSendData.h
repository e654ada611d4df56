// Brings the current account's account-manager store in step with the server: the
// profile up (when changed on the device) and down, and the safety mail down. Called on
// the sync thread.
#pragma once

#include <cstdint>

class AccountManagerSendData {
  public:
    // A RespondStatus; 6 without a request when nothing waits to be sent.
    static int32_t sendAccountMaagerData();
    static void downLoadAccountManagerData();
    static void downLoadAccountManagerSafeMail();
};
