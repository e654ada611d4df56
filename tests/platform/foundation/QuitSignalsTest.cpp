// The quit signals as a child process meets them: the handlers are the process's, so each
// case runs in a forked child of its own that tells by its exit status which step failed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/foundation/QuitSignals.h"

namespace pellox::foundation {
namespace {

// What the child ends with.
enum : int { kWent = 0, kWaitingOneQuit = 10, kWrongAnswer = 11, kTermDidNotQuit = 12 };

// In the child: `ignored` (0: none) ignored by the parent and already waiting, blocked, as
// it comes through a launcher; then `sent` sent once the signals are caught.
[[noreturn]] void child(int ignored, int sent, bool quits) {
    if (ignored) {
        std::signal(ignored, SIG_IGN);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, ignored);
        sigprocmask(SIG_BLOCK, &one, nullptr);
        raise(ignored);
    }
    catchQuitSignals();
    if (quitRequested()) _exit(kWaitingOneQuit);
    raise(sent);
    if (quitRequested() != quits) _exit(kWrongAnswer);
    raise(SIGTERM);
    _exit(quitRequested() ? kWent : kTermDidNotQuit);
}

TEST(QuitSignalsTest, ASignalTheParentIgnoredStaysIgnoredAndSIGTERMStillEndsInOrder) {
    const struct {
        const char* name;
        int ignored;
        int sent;
        bool quits;
    } cases[] = {
        {"SIGHUP ignored (nohup), SIGHUP sent", SIGHUP, SIGHUP, false},
        {"SIGINT ignored (a background job), SIGINT sent", SIGINT, SIGINT, false},
        {"SIGHUP ignored, SIGINT sent", SIGHUP, SIGINT, true},
        {"nothing ignored, SIGHUP sent", 0, SIGHUP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(c.ignored, c.sent, c.quits);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(kWent, WEXITSTATUS(status));
    }
}

}  // namespace
}  // namespace pellox::foundation
