/*
 * Runs the Python playback script as a child process and learns from its first output line which
 * port it serves. The constructor spawns it with stdout on a pipe, waits at most 20 seconds for
 * that line and parses the port and record count; if any step fails, the port stays 0. ended()
 * collects the exit status without blocking and remembers it, so the destructor terminates and
 * waits for only a child still running.
 */
#include "PlaybackTool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace playbacktest {

PlaybackTool::PlaybackTool(const std::string& log, const std::vector<std::string>& options) {
    const char* source = std::getenv("PELLOX_SOURCE");
    const std::string script = std::string(source ? source : ".") + "/tools/playback/playback.py";
    // It ends with this process, however this ends.
    std::vector<std::string> args = {"/usr/bin/python3", script, log, "--port", "0", "--once", "--owner",
                                     std::to_string(::getpid())};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers lead into the strings of args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // A failed spawn leaves pid_ unspecified, so it is set back to -1, which the other methods
    // take as no child.
    if (rc != 0) {
        pid_ = -1;
        ::close(out[0]);
        return;
    }
    // The first line names the port; a bounded wait for it.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    unsigned port = 0;
    int records = 0;
    const size_t colon = line.rfind(':');
    // Parses what follows the last colon: ":6001 (12 records)" gives port 6001 and 12 records.
    // Both numbers must be read, or neither is stored.
    if (colon != std::string::npos && std::sscanf(line.c_str() + colon + 1, "%u (%d records)", &port, &records) == 2) {
        port_ = static_cast<uint16_t>(port);
        records_ = records;
    }
}

bool PlaybackTool::ended() {
    if (pid_ < 0 || reaped_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

PlaybackTool::~PlaybackTool() {
    if (pid_ < 0 || ended()) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace playbacktest
