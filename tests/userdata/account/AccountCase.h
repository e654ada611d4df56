// A case on a device of its own: a temporary folder holding Documents/EDB/ (the data
// folder of "longin" and the user files) and, beside Documents/, the keychain.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "edbfixture/TempFolder.h"

namespace accounttest {

class AccountCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string edb() const { return folder_.slash() + "Documents/EDB/"; }
    std::string keychainFile() const { return folder_.slash() + "Keychain/keychain"; }
    // The whole file as bytes ("" when missing).
    static std::string fileBytes(const std::string& path);
    // One value of the settings row of "longin", read with a connection of its own.
    std::string settingsValue(const char* column) const;

    edbfixture::TempFolder folder_;
};

}  // namespace accounttest
