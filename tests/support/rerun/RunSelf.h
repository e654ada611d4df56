// This test binary started again to run one of its cases, with variables of its own, its
// output dropped (a failure or a sanitizer's report there is as told, not the caller's).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace pellox::test {

struct Ended {
    bool signalled = false;
    int code = -1;  // the exit status, or the signal; -1 when it could not be run
};

// `set` holds NAME=VALUE entries; they replace inherited ones of their names. GoogleTest's
// own variables are not passed on: the case runs whichever shard of the tests this is.
inline Ended runThisBinaryCase(const std::string& caseName, const std::vector<std::string>& set) {
    std::vector<std::string> env = set;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = name.rfind("GTEST_", 0) == 0;
        for (const std::string& s : set) replaced = replaced || s.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=" + caseName;
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return {};
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WEXITSTATUS(status)};
}

}  // namespace pellox::test
