// Programs that quit at any moment of the GL display's opening end cleanly: exit never
// tears down the driver under the thread that is loading it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Past it a run counts as hung; an opening takes seconds at most, sanitized and loaded.
constexpr auto kHang = std::chrono::minutes(2);
// Runs at once: they load the machine as a full test run does.
constexpr size_t kAtOnce = 4;

struct Quit {
    const char* from;  // "start", or "llvm": once the driver's compiler is mapped
    int ms;
};

struct Child {
    Quit quit;
    pid_t pid = -1;
    std::string log;
};

Child start(const char* program, const Quit& quit, const std::string& log) {
    Child child{quit, -1, log};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const std::string ms = std::to_string(quit.ms);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(quit.from), const_cast<char*>(ms.c_str()), nullptr};
    if (posix_spawn(&child.pid, program, &files, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return child;
}

// "" when the child ended with status 0 and printed nothing; else what happened.
std::string finish(const Child& child, std::chrono::steady_clock::time_point deadline) {
    if (child.pid < 0) return "could not be started";
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watch{ended, POLLIN, 0};
    const bool hung = ended >= 0 && poll(&watch, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) == 0;
    if (ended >= 0) close(ended);
    if (hung) kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    std::ifstream in(child.log);
    std::stringstream printed;
    printed << in.rdbuf();
    if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == 0 && printed.str().empty()) return "";
    std::string what = hung                ? "hung (killed)"
                       : WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                           : "signal " + std::to_string(WTERMSIG(status));
    return what + "\n" + printed.str().substr(0, 4000);
}

TEST(QuitWhileOpening, EndsCleanlyAtAnyMoment) {
    const char* program = std::getenv("PELLOX_GL_QUIT");
    ASSERT_NE(program, nullptr) << "PELLOX_GL_QUIT names the quitting program";
    std::string folder = (std::filesystem::temp_directory_path() / "pellox-gl-quit-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const Quit quits[] = {{"start", 0},  {"start", 1}, {"start", 5},  {"llvm", 0},   {"llvm", 1},
                          {"llvm", 2},   {"llvm", 5},  {"llvm", 10},  {"llvm", 20},  {"llvm", 50},
                          {"llvm", 100}, {"llvm", 200}, {"llvm", 500}, {"start", 2000}};
    for (size_t first = 0; first < std::size(quits); first += kAtOnce) {
        std::vector<Child> running;
        for (size_t i = first; i < std::min(first + kAtOnce, std::size(quits)); ++i)
            running.push_back(start(program, quits[i], folder + "/" + std::to_string(i) + ".log"));
        const auto deadline = std::chrono::steady_clock::now() + kHang;
        for (const Child& child : running)
            EXPECT_EQ(finish(child, deadline), "") << "quit " << child.quit.ms << " ms after " << child.quit.from;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
