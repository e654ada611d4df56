"""A helper server (the reference server, the log playback) ends with the process it
serves, however that process ends: a crash, a sanitizer's abort and SIGKILL included,
where nothing of the process runs to stop it."""

import os
import select
import threading
import time

# Where the kernel gives no process descriptor, how often the process is looked at.
POLL_S = 0.25


def running(pid):
    """The process exists and has not ended (a zombie has)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


def _wait_for_end(pid):
    try:
        fd = os.pidfd_open(pid)
    except ProcessLookupError:
        return
    except OSError:
        while running(pid):
            time.sleep(POLL_S)
        return
    try:
        # Readable once the process has ended.
        select.select([fd], [], [])
    finally:
        os.close(fd)


def watch(pid, on_end):
    """Calls on_end, on a thread of its own, once process pid has ended (at once when it
    already has). Asked for while pid is surely the owner's: its parent, or the process
    that waits for this server's start."""
    def wait():
        _wait_for_end(pid)
        on_end()
    threading.Thread(target=wait, name="owner", daemon=True).start()
