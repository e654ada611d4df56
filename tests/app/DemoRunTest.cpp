// The demo program as a user runs it: twice in a row against one reference server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "edbfixture/TempFolder.h"

namespace {

struct DemoRun {
    int exitCode = -1;
    std::string output;
};

DemoRun runDemo(const std::string& out) {
    const std::string command = std::string("'") + std::getenv("PELLOX_DEMO") + "' --bundle '" +
                                std::getenv("PELLOX_BUNDLE") + "' --server '" +
                                std::getenv("PELLOX_REFSERVER_DIR") + "' --out '" + out + "' 2>&1";
    DemoRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The server still knows the first run's subscription when the second one starts: the
// second must wait for its own before asking for the push.
TEST(DemoRuns, TwoRunsInARowAgainstOneServerEachReceiveTheirPush) {
    ASSERT_NE(std::getenv("PELLOX_DEMO"), nullptr);
    ASSERT_NE(std::getenv("PELLOX_REFSERVER_DIR"), nullptr);
    edbfixture::TempFolder folder;
    for (const char* name : {"first", "second"}) {
        const DemoRun run = runDemo((folder.path() / name).string());
        EXPECT_EQ(run.exitCode, 0) << name << " run:\n" << run.output;
        EXPECT_NE(run.output.find("ok    Server pushed it"), std::string::npos) << name << " run:\n" << run.output;
        EXPECT_NE(run.output.find("ok    The push arrived"), std::string::npos) << name << " run:\n" << run.output;
    }
}

}  // namespace
