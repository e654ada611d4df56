/*
 * Runs the fixture script as a child process, once to start a server and once to stop it. Both
 * runs block until the script exits, so the constructor returns with the outcome known, and the
 * destructor stops only a server whose start succeeded.
 */
#include "RefServerFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace {

// fixture.py with the arguments, its output dropped; true when it ended with status 0.
bool runFixture(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
    args.insert(args.begin(), {"/usr/bin/python3", PELLOX_REFSERVER_SCRIPTS "/fixture.py"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra entries go ahead of the inherited ones, as a lookup usually takes the first of two
    // equal names.
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // Pointers are taken only once env is complete, since growing it could move the strings.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    // A signal can interrupt the wait; retrying keeps the child from being left unreaped.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

RefServerFixture::RefServerFixture(std::string folder, const std::string& sampleCity) : folder_(std::move(folder)) {
    std::vector<std::string> env = {"PYTHONDONTWRITEBYTECODE=1"};
    if (!sampleCity.empty()) env.push_back("PELLOX_SAMPLECITY=" + sampleCity);
    started_ = runFixture({"start", "--dir", folder_, "--owner", std::to_string(::getpid())}, env);
}

RefServerFixture::~RefServerFixture() {
    if (started_) runFixture({"stop", "--dir", folder_}, {});
}
