// A test process leaves nothing in the temporary folder, however it ends. Each case starts
// this binary again on an empty folder of its own, running only the case below that writes
// there and ends as told, and looks at the folder once it has gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "rerun/RunSelf.h"

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOX_TEMP_ASAN 1
#endif
#endif

namespace {

constexpr const char* kEnd = "PELLOX_TEMP_END";

// What a test writes to the temporary folder: a file, and a folder of a kind that its owner
// would remove but that stays until the end of the process (held by a static).
void writeTemporaries(const std::string& name) {
    std::ofstream(fs::temp_directory_path() / name) << name;
    static const auto* const held = new edbfixture::TempFolder;
    std::ofstream(held->file(name)) << name;
}

// A forked child (as a death test runs) that writes, then ends through `end`; the parent's
// own temporaries stay until the parent ends.
void forkedChild(void (*end)()) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        writeTemporaries("child");
        end();
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(fs::temp_directory_path() / "parent")) << "the child took the parent's folder";
}

// Runs only in the process that the case below starts.
TEST(TemporaryFolder, WritesAndEndsAsTold) {
    const char* how = std::getenv(kEnd);
    if (!how) GTEST_SKIP() << "runs in a process of NothingIsLeftHoweverTheProcessEnds";
    const std::string end = how;
    writeTemporaries("parent");
    if (end == "failed assertion") ADD_FAILURE() << "as told";
    if (end == "child: exit") forkedChild([] { std::exit(0); });
    if (end == "child: _exit") forkedChild([] { _exit(0); });
    if (end == "SIGTERM") std::raise(SIGTERM);
    if (end == "abort") std::abort();
#if defined(PELLOX_TEMP_ASAN)
    if (end == "sanitizer report") {
        volatile char* bytes = new char[4];
        bytes[4] = 1;  // one past the end
        delete[] bytes;
    }
#endif
}

using pellox::test::Ended;

Ended runEnding(const std::string& how, const fs::path& folder) {
    return pellox::test::runThisBinaryCase("TemporaryFolder.WritesAndEndsAsTold",
                                           {std::string(kEnd) + "=" + how, "TMPDIR=" + folder.string()});
}

TEST(TemporaryFolder, NothingIsLeftHoweverTheProcessEnds) {
    if (std::getenv(kEnd)) GTEST_SKIP() << "the process this case started";
    const struct {
        const char* how;
        Ended ended;
    } cases[] = {
        {"normal end", {false, 0}},  // through the way out
        {"failed assertion", {false, 1}},
        {"child: exit", {false, 0}},
        {"child: _exit", {false, 0}},
        {"SIGTERM", {true, SIGTERM}},
        {"abort", {true, SIGABRT}},
#if defined(PELLOX_TEMP_ASAN)
        {"sanitizer report", {false, 1}},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        edbfixture::TempFolder folder;
        const Ended ended = runEnding(c.how, folder.path());
        EXPECT_EQ(c.ended.signalled, ended.signalled);
        EXPECT_EQ(c.ended.code, ended.code);
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            left.push_back(fs::relative(entry.path(), folder.path()).string());
        EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
    }
}

}  // namespace
