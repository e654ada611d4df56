// The account-manager store of the current account ("UserService" in the account's
// folder): the profile with its sync state, the server time stamps of the account data
// and the safety mail. It follows the current account; "public" leaves it on the last
// real one. Any thread: one lock guards the connection and each operation.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/db/DataBaseTemplate.h"
#include "userdata/account/AccountRecords.h"

inline constexpr const char* kUserServiceFileName = "UserService";

// UserServiceState: the profile's sync state (column state).
namespace UserServiceState {
inline constexpr int32_t InStep = 512;
inline constexpr int32_t Changed = 1;
inline constexpr int32_t Sending = 257;  // Changed with bit 256: on its way
inline constexpr int32_t SendingFlag = 256;
inline constexpr int32_t NoProfile = -1;
}  // namespace UserServiceState

class UserServiceData {
  public:
    static UserServiceData& Instance();
    UserServiceData(const UserServiceData&) = delete;
    UserServiceData& operator=(const UserServiceData&) = delete;

    // The open connection under the store's lock, held for the handle's life.
    class Handle {
      public:
        explicit Handle(UserServiceData& owner) : lock_(owner.lock_), db_(&owner.userDataBase) {}
        DataBaseTemplate& db() { return *db_; }

      private:
        std::unique_lock<std::recursive_mutex> lock_;
        DataBaseTemplate* db_;
    };

    bool changUserServiceManagerDB(const std::string& account);
    // false for "public" (the open file stays), a name that is no plain folder name or
    // leads outside the data folder, or a file that does not open.
    bool changeUserServiceDataDB(const std::string& account);
    Handle getUserServiceDataDB() { return Handle(*this); }

    bool setUserAccountMangerInfo(const UserMsgInfo& info);
    bool insertUserAccountMangerInfo(const UserMsgInfo& info);
    bool updateUserAccountMangerInfo(const UserMsgInfo& info);
    bool getUserAccoutMangerInfo(UserMsgInfo& info);
    static bool parseUserAccountDataSingle_sqlData(UserMsgInfo& info, const DBRow& row);
    int32_t getUserAccountMangerInfoState(const std::string& account);
    bool setUserAccountMangerInfoState_state(const std::string& account, int32_t state);
    // Sets the state only when the row still holds `expected`; true when it did.
    bool replaceUserAccountMangerInfoState(const std::string& account, int32_t expected, int32_t state);
    OptText getUserAccountMangerSafeMail(const std::string& account);
    bool setUserAccountMangerSafeMail_account(const std::string& mail, const std::string& account);

    // The category's time stamp (table tabletimestamp, "%lf" text); 0 without a row.
    bool updateDataTimeStamp_category(double timestamp, const std::string& category);
    double getDataTimeStampWithCategory(const std::string& category);

    // The account whose file is open; "" before the first switch.
    std::string currentAccount();

  private:
    UserServiceData() = default;

    std::recursive_mutex lock_;
    DataBaseTemplate userDataBase;
    DataBaseTemplate timeData;  // kept for the object's life only
    std::string account_;
};
