// A migration case: a data folder of its own in Asia/Shanghai, the stores on it, and a
// settings store in it that takes the old device id.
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
    void SetUp() override;
    void TearDown() override;

    // The start-up check on the case's folder.
    void start();
    bool exists(const std::string& relative) const;
    std::string read(const std::string& relative) const;
    std::string marker() const { return read("dcCon"); }
    std::string deviceId();

    std::unique_ptr<EDBManger> settings_;
    std::unique_ptr<UserRegistEDB> ids_;
};

}  // namespace userdatatest
