#include "platform/foundation/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace pellox::foundation {
namespace {

// Set in the handler, which may do nothing but this and the write.
std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int gPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const int saved = errno;
    gRequested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void catchQuitSignals() {
    static bool caught = false;
    if (std::exchange(caught, true)) return;
    // Without the pipe the signals are still noted; the loop then sees them when it starts.
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t quit;
    sigemptyset(&quit);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&quit, s);
        // One the parent left ignored stays ignored (nohup, a background job); one of them
        // already waiting is dropped as it is unblocked.
        struct sigaction inherited {};
        if (::sigaction(s, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
    // A launcher may have left them blocked (a mask outlives exec): they are this program's
    // to take, and one already pending is taken here.
    ::sigprocmask(SIG_UNBLOCK, &quit, nullptr);
}

bool quitRequested() { return gRequested.load(); }

int quitSignalFd() { return gPipe[0]; }

}  // namespace pellox::foundation
