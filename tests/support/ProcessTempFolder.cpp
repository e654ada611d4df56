// Each test and benchmark process keeps all it writes to the temporary folder in a folder of
// its own, made before anything runs (TMPDIR then names it, for the process, the libraries
// and every program it starts) and removed with everything in it however the process ends.
// Owners that remove their folders themselves are not enough: a function-local static, a
// store re-made by a late destructor, a data folder beside a temporary resource folder, a
// forked child that ends through _exit and a process killed by a signal leave theirs.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

// The sanitizers' last call before a report ends the process; absent without them.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace pellox_process_temp {

// Plain storage: read at the very end of exit, from signal handlers and by a dying sanitizer.
char g_folder[PATH_MAX];
pid_t g_owner = 0;
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT};

// Only the process that made the folder removes it: a forked child (a death test's) shares
// it, and what the child wrote there stays for the parent to remove.
bool owned() {
    return g_folder[0] != '\0' && syscall(SYS_getpid) == g_owner;
}

// The removal from a signal handler or a dying sanitizer: async-signal-safe, a raw fork that
// becomes rm, with no call that a sanitizer intercepts.
void removeFolderNow() {
    if (!owned()) return;
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child == 0) {
        char rm[] = "rm", flags[] = "-rf", end[] = "--";
        char* const argv[] = {rm, flags, end, g_folder, nullptr};
        char* const envp[] = {nullptr};
        syscall(SYS_execve, "/bin/rm", argv, envp);
        syscall(SYS_exit_group, 127);
    }
    if (child > 0) {
        int status = 0;
        while (syscall(SYS_wait4, child, &status, 0, 0) < 0 && errno == EINTR) {
        }
    }
    g_folder[0] = '\0';
}

void endBySignal(int signal) {
    const int saved = errno;
    removeFolderNow();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = saved;
}

// First of the program's own initialisers, so that none of them sees the outer folder.
__attribute__((constructor(101))) void makeFolder() {
    const char* outer = std::getenv("TMPDIR");
    if (!outer || !*outer) outer = "/tmp";
    // Named after the program, so that what a crash leaves tells whose it is; a process
    // started as /proc/self/exe is named by what that is.
    char program[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    const char* slash = length > 0 ? std::strrchr(program, '/') : nullptr;
    const char* name = slash ? slash + 1 : program_invocation_short_name;
    char pattern[PATH_MAX];
    const int n = std::snprintf(pattern, sizeof pattern, "%s/%s-XXXXXX", outer, name);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof pattern || !::mkdtemp(pattern)) return;
    std::memcpy(g_folder, pattern, static_cast<size_t>(n) + 1);
    g_owner = ::getpid();
    ::setenv("TMPDIR", g_folder, 1);
    // A signal the parent left ignored stays ignored; one the program handles itself later
    // (the app's way out) ends through exit, which removes the folder below.
    for (const int signal : kEndingSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(signal, endBySignal);
    }
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(removeFolderNow);
}

// After every atexit handler and static destructor: the way out run at exit and the
// destructors of statics may still write there.
__attribute__((destructor)) void dropFolder() {
    if (!owned()) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    g_folder[0] = '\0';
}

}  // namespace pellox_process_temp
