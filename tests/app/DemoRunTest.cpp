// The demo program as a user runs it: twice in a row against one reference server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramRun.h"
#include "edbfixture/TempFolder.h"

namespace {

ProgramRun runDemo(const std::string& out) {
    return runProgram(std::string("'") + std::getenv("PELLOX_DEMO") + "' --bundle '" + std::getenv("PELLOX_BUNDLE") +
                      "' --server '" + std::getenv("PELLOX_REFSERVER_DIR") + "' --out '" + out + "'");
}

// The server still knows the first run's subscription when the second one starts: the
// second must wait for its own before asking for the push.
TEST(DemoRuns, TwoRunsInARowAgainstOneServerEachReceiveTheirPush) {
    ASSERT_NE(std::getenv("PELLOX_DEMO"), nullptr);
    ASSERT_NE(std::getenv("PELLOX_REFSERVER_DIR"), nullptr);
    edbfixture::TempFolder folder;
    for (const char* name : {"first", "second"}) {
        const ProgramRun run = runDemo((folder.path() / name).string());
        EXPECT_EQ(run.exitCode, 0) << name << " run:\n" << run.output;
        EXPECT_NE(run.output.find("ok    Server pushed it"), std::string::npos) << name << " run:\n" << run.output;
        EXPECT_NE(run.output.find("ok    The push arrived"), std::string::npos) << name << " run:\n" << run.output;
    }
}

}  // namespace
