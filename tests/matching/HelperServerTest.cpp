// The servers a test process starts (the reference server through its fixture, the log
// playback) end with it, however it ends: each case starts this binary again, running only
// the case below that starts them and ends as told, and looks for them once it has gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PlaybackTool.h"
#include "RefServerFixture.h"
#include "edbfixture/TempFolder.h"
#include "rerun/RunSelf.h"
#include "roadnet/CityNetwork.h"
#include "wait/WaitFor.h"

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOX_HELPER_ASAN 1
#endif
#endif

namespace {

constexpr const char* kEnd = "PELLOX_HELPER_END";
constexpr const char* kReport = "PELLOX_HELPER_REPORT";

// Running, that is: a server whose starter is gone is nobody's child here, and stays a
// zombie until whoever adopted it reaps it.
bool running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size()) return false;
    const char state = stat[paren + 2];
    return state != 'Z' && state != 'X';
}

// Runs only in the process that the case below starts. The servers stay until the process
// ends, as a benchmark's do; an end that runs the destructors of statics stops them there.
TEST(HelperServer, StartsThemAndEndsAsTold) {
    const char* how = std::getenv(kEnd);
    if (!how) GTEST_SKIP() << "runs in a process of EndWithTheTestProcessHoweverItEnds";
    const std::string end = how;
    static const RefServerFixture fixture((fs::temp_directory_path() / "server").string());
    static playbacktest::PlaybackTool tool((roadnettest::sampleCityDir() / "traces" / "city.nmea").string(),
                                           {"--rate", "1"});
    const RefServerFixture* const server = &fixture;
    const playbacktest::PlaybackTool* const playback = &tool;
    ASSERT_TRUE(server->started());
    ASSERT_NE(0, playback->port());
    std::ifstream ports(server->folder() + "/ports.json");
    const nlohmann::json started = nlohmann::json::parse(ports, nullptr, false);
    ASSERT_TRUE(started.is_object());
    std::ofstream(std::getenv(kReport)) << nlohmann::json{{"server", started["pid"]},
                                                          {"playback", playback->pid()},
                                                          {"folder", server->folder()}}
                                               .dump();
    if (end == "failed assertion") ADD_FAILURE() << "as told";
    if (end == "SIGTERM") std::raise(SIGTERM);
    if (end == "SIGKILL") std::raise(SIGKILL);  // as a time-out of the test run ends it
#if defined(PELLOX_HELPER_ASAN)
    if (end == "sanitizer report") {
        volatile char* bytes = new char[4];
        bytes[4] = 1;  // one past the end
        delete[] bytes;
    }
#endif
}

// The status it ended with: an exit status, or 128 and the signal.
int runEnding(const std::string& how, const fs::path& report) {
    const pellox::test::Ended ended = pellox::test::runThisBinaryCase(
        "HelperServer.StartsThemAndEndsAsTold", {std::string(kEnd) + "=" + how, std::string(kReport) + "=" + report.string()});
    return ended.signalled ? 128 + ended.code : ended.code;
}

TEST(HelperServer, EndWithTheTestProcessHoweverItEnds) {
    if (std::getenv(kEnd)) GTEST_SKIP() << "the process this case started";
    const struct {
        const char* how;
        int status;
    } cases[] = {
        {"normal end", 0},
        {"failed assertion", 1},
        {"SIGTERM", 128 + SIGTERM},
        {"SIGKILL", 128 + SIGKILL},
#if defined(PELLOX_HELPER_ASAN)
        {"sanitizer report", 1},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        edbfixture::TempFolder folder;
        const fs::path report = folder.file("report.json");
        EXPECT_EQ(c.status, runEnding(c.how, report));
        std::ifstream in(report);
        const nlohmann::json started = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(started.is_object()) << "the servers did not start";
        const pid_t server = started["server"].get<pid_t>();
        const pid_t playback = started["playback"].get<pid_t>();
        EXPECT_TRUE(pellox::test::waitFor([&] { return !running(server); })) << "the reference server runs on";
        EXPECT_TRUE(pellox::test::waitFor([&] { return !running(playback); })) << "the log playback runs on";
        EXPECT_FALSE(fs::exists(started["folder"].get<std::string>())) << "the server's folder stays";
    }
}

}  // namespace
