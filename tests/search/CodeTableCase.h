// A case of the code tables against the reference server ($PELLOX_CODES_REFSERVER_DIR):
// the packaged "citycode" of the bundle, a data folder of its own, the channel up, the
// tables and the version check made on them, and the events they fire.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "search/codetables/CodeTableStore.h"
#include "search/codetables/UICityCode.h"
#include "search/codetables/UIStartLog.h"
#include "search/codetables/UITpyeCode.h"

class EDBManger;
class VersionUpdata;

namespace codetest {

class CodeTableCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // New store and tables on the same folders, as after a restart.
    void restart();
    // Options for the next requests of a code (count -1: until cleared).
    bool options(const std::string& code, nlohmann::json options) const;
    // Request texts of one code the server got, oldest first.
    std::vector<std::string> requests(const std::string& code) const;
    std::vector<uint16_t> events();
    void clearEvents();
    std::string bundle() const;
    std::string data() const { return folder_.slash(); }
    bool userFileExists() const;
    // The version row of a kind in the user copy (0 when none).
    int userVersion(int key);
    int packagedVersion(int key);

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_CODES_REFSERVER_DIR");
    edbfixture::TempFolder folder_;
    std::unique_ptr<CodeTableStore> store_;
    std::unique_ptr<UICityCode> regions_;
    std::unique_ptr<UITpyeCode> categories_;
    std::unique_ptr<UIStartLog> startLog_;

  private:
    std::mutex eventsLock_;
    std::vector<uint16_t> events_;
};

// The region row of a code, or a record with key 0.
CityCodeRecord region(UICityCode& table, uint32_t adminCode);

}  // namespace codetest
