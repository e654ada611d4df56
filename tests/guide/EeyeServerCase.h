// A test case against the reference server of the camera and area tests
// ($PELLOX_EEYE_REFSERVER_DIR): a folder of its own, the configuration pointing at the
// server, the channel up, and the server's faults and journal of one service.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"

namespace eeyetest {

class ServerCase : public ::testing::Test {
  protected:
    explicit ServerCase(std::string code) : code_(std::move(code)) {}
    void SetUp() override;
    void TearDown() override;
    // Faults for the next requests of the service.
    bool fault(nlohmann::json options) const;
    // The service's request texts the server got, oldest first.
    std::vector<std::string> requests() const;

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_EEYE_REFSERVER_DIR");
    edbfixture::TempFolder folder_;

  private:
    std::string code_;
};

}  // namespace eeyetest
