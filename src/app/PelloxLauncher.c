/* The app as it is started: the quit signals are blocked first, then the app's own program
 * (pellox-app beside this one) is run in this process. Loading that program's libraries and
 * starting its sanitizers take tens of milliseconds before any code of it runs, in which
 * SIGTERM, SIGINT or SIGHUP would kill it where it stands; blocked, they wait (a mask and a
 * pending signal outlive exec) until the program catches them and ends through its way out.
 * Only the mask changes: a signal the parent left ignored (nohup) reaches the program ignored.
 * Plain C on the C library alone, linked statically: nothing comes before its first line. */
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    (void)argc;
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGHUP);
    sigprocmask(SIG_BLOCK, &quit, NULL);
    static const char program[] = "pellox-app";
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - sizeof program);
    char* slash = n > 0 ? memrchr(path, '/', (size_t)n) : NULL;
    if (!slash) {
        perror("pellox: cannot find where it is installed");
        return 127;
    }
    memcpy(slash + 1, program, sizeof program);
    execv(path, argv);
    fprintf(stderr, "pellox: cannot start %s: %s\n", path, strerror(errno));
    return 127;
}
