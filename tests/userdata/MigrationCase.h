// A migration case on a device of its own in Asia/Shanghai: the data folder
// Documents/EDB/ with the user-data and account stores on it (the keychain beside
// Documents/), and a settings store in it that takes the old device id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UserStoreCase.h"
#include "edbfixture/EdbFixture.h"

class EDBManger;
class UserRegistEDB;

namespace userdatatest {

class MigrationCase : public UserStoreCase {
  protected:
    MigrationCase();
    ~MigrationCase() override;  // where the stores' types are complete
    void SetUp() override;
    void TearDown() override;

    // Moves the stores to a new device under the case's folder; its data folder.
    std::string useDevice(const std::string& name);
    // The start-up check on the data folder.
    void start();
    bool exists(const std::string& relative) const;
    std::string read(const std::string& relative) const;
    std::string marker() const { return read("dcCon"); }
    std::string deviceId();

    std::string data_;
    std::unique_ptr<EDBManger> settings_;
    std::unique_ptr<UserRegistEDB> ids_;
};

}  // namespace userdatatest
