// Every test binary ends through the app's one way out, and then no thread of the system may
// be left running: a worker that outlived it would still run under the process's exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/life/WayOut.h"

namespace {

class ProcessWayOutEnv : public ::testing::Environment {
  public:
    void TearDown() override {
        const std::vector<std::string> left = pellox::life::runWayOut();
        EXPECT_TRUE(left.empty()) << "threads still running after the way out: " << testing::PrintToString(left);
    }
};

const auto* const kProcessWayOut = ::testing::AddGlobalTestEnvironment(new ProcessWayOutEnv);

}  // namespace
