#!/usr/bin/python3
"""The app in its window on a virtual display, closed as a user closes it (the window
manager's delete request), by SIGTERM, SIGINT or SIGHUP (the terminal closed), or by another
X client destroying its window, at the moments of its start-up that matter: with the signal
already waiting at its first instruction, within its first second, while the server holds
the renewal of its stored login, and while it holds the upload of a favourite not yet sent;
and started with SIGHUP and SIGINT ignored by its parent (nohup), which stay ignored.
Each close must end the process with status 0 and no sanitizer report, and leave every store
whole, the favourite in it. A close while the server holds the answer to the renewal, the
token already spent, must keep the login: an answer given once the way out began is kept,
and the next start renews with the new refresh token; one that never came in the way out
leaves the old token, which the next start sends again. And a second start on a data folder
in use: refused at once, with nothing written there, the first left running; the folder
free again once the first ended, whether through its way out or killed.

  window_close.py APP BUNDLE DEVICE GROUP
      GROUP: "first_second", "start_up", "login", "renewal", "sync", "other_ways" (the closes
      of CASES) or "second_start"
  window_close.py APP BUNDLE DEVICE --loop N
      by hand: N closes at random moments of start-up, N during a login and N during a
      sync; prints how many ended well and why each other did not

Each close runs on a device of its own: a copy of the bundle configured for a session of
the reference server in $PELLOX_REFSERVER_DIR that this process opens, with the data folder
DEVICE prepares (the seed account logged in, a favourite kept while the server's answers to
its sync were lost). One Xvfb serves every close. $PELLOX_WINDOW_CLOSE_SEED replays the random moments.
Skips (status 77) where Xvfb is not installed."""

import contextlib
import ctypes
import fcntl
import hashlib
import json
import os
import random
import select
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse
import uuid

WAIT_S = 120  # the window, the server's request or the end, under the sanitizers on a loaded machine
# From the window to the end of the first sync pass, under the sanitizers on a loaded
# machine: the loading screen, the main map, the renewal of the stored login and the sync.
START_UP_MS = 8000
POLL_S = 0.005  # how often the display is asked for the window: the moments count from its appearance
# A renewal answered only after this long is one the case never sees answered.
LOGIN_HELD_MS = 3600 * 1000
SANITIZER_REPORTS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:",
                     b"WARNING: ThreadSanitizer", b"ERROR: UndefinedBehaviorSanitizer")
SQLITE_MAGIC = b"SQLite format 3\0"
# What a start refused for a data folder in use ends with and says, and the lock it meets.
REFUSED_STATUS = 3
REFUSED_SAID = b"is in use by another running Pellox"
LOCK_FILE = os.path.join("Documents", "pellox.lock")
# Sync states of a record the user deleted (the deletion waiting to be sent, or on its way).
DELETED_STATES = (32, 288)

# (held, how, moment): what the server holds ("login": the renewal of the stored login,
# "answer": the answer to that renewal, the token spent, released as soon as the app was told
# to end, "answer_kept": the same kept until the app ended, past the way out's bound;
# "sync": the favourite's upload; None: nothing), how the app is told to end ("window": the
# window manager's delete request, "destroy": another X client destroys the window,
# "SIGTERM", "SIGINT" or "SIGHUP") and when: ms after the window appeared, "random" (a moment
# of the start-up), "held" (once the server has received the held request), "first" (the
# signal already waits, blocked, when the app is started: it is taken at its first
# instruction, before any window), "early" (as soon as the started process blocks it, at its
# first instruction: while the app's libraries load, before any code of the app runs) or
# "ignored" (started as under nohup in a background job: SIGHUP and SIGINT ignored by its
# parent and already waiting at its first instruction, sent again once its window appeared;
# both stay ignored, and then the signal ends it).
CASES = {
    "first_second": [(None, "window", 0), (None, "window", 250), (None, "window", 500), (None, "window", 1000)],
    "start_up": [(None, "window", "random"), (None, "SIGTERM", "random"), (None, "SIGINT", "random")],
    "login": [("login", "window", "held"), ("login", "SIGTERM", "held"), ("login", "SIGINT", "held")],
    "renewal": [("answer", "window", "held"), ("answer", "SIGTERM", "held"), ("answer_kept", "SIGTERM", "held")],
    "sync": [("sync", "window", "held"), ("sync", "SIGTERM", "held")],
    "other_ways": [(None, "SIGTERM", "first"), (None, "SIGTERM", "early"), (None, "SIGTERM", "ignored"),
                   (None, "SIGHUP", "random"),
                   (None, "destroy", "random"),
                   ("sync", "destroy", "held")],
}
# What a parent may leave ignored: nohup SIGHUP, a shell's background job SIGINT.
IGNORED_BY_PARENT = (signal.SIGHUP, signal.SIGINT)
# prctl's option: the signal a child gets when its parent ends.
PR_SET_PDEATHSIG = 1
# What the server's journal shows once it holds the request (its "wait" condition).
HELD_REQUEST = {"login": {"channel": "accounts", "contains": "refresh_token"},
                "answer": {"channel": "refresh_token_answer", "field": "held"},
                "answer_kept": {"channel": "refresh_token_answer", "field": "held"},
                "sync": {"channel": "accounts", "contains": "/favorites/add_batch.json"}}
ANSWER_HOLDS = ("answer", "answer_kept")
# The user's login state as the account store keeps it (signed in, tokens renewed).
ONLINE = 1


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


class X:
    def __init__(self, display):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        vp, win = ctypes.c_void_p, ctypes.c_ulong
        x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = vp, [ctypes.c_char_p]
        x.XDefaultRootWindow.restype, x.XDefaultRootWindow.argtypes = win, [vp]
        x.XInternAtom.restype, x.XInternAtom.argtypes = ctypes.c_ulong, [vp, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [vp, win, ctypes.POINTER(win), ctypes.POINTER(win),
                                 ctypes.POINTER(ctypes.POINTER(win)), ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [vp, win, ctypes.POINTER(ctypes.c_char_p)]
        x.XSendEvent.argtypes = [vp, win, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XDestroyWindow.argtypes = [vp, win]
        x.XFlush.argtypes = [vp]
        x.XFree.argtypes = [vp]
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)

    def window_named(self, name):
        found = self.windows_named(name)
        return found[-1] if found else None

    def windows_named(self, name):
        found = []
        for window in self.top_windows():
            title = ctypes.c_char_p()
            if self.x.XFetchName(self.d, window, ctypes.byref(title)) and title.value == name:
                found.append(window)
        return found

    def top_windows(self):
        """The windows right under the root. Asking only the root, never a window that may be
        going, meets no BadWindow error (which would end this process)."""
        x, root = self.x, self.x.XDefaultRootWindow(self.d)
        r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        if not x.XQueryTree(self.d, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n)):
            return []
        found = [children[i] for i in range(n.value)]
        if children:
            x.XFree(children)
        return found

    def ask_to_close(self, window):
        e = _Event()
        m = e.message
        m.type, m.window, m.format = 33, window, 32  # ClientMessage
        m.message_type = self.x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        m.l[0] = self.x.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        self.x.XSendEvent(self.d, window, 0, 0, ctypes.byref(e))
        self.x.XFlush(self.d)

    def destroy(self, window):
        """As another client that takes the window away (not a request to its owner)."""
        self.x.XDestroyWindow(self.d, window)
        self.x.XFlush(self.d)


class DisplayError(Exception):
    pass


def read_display_number(r, server, deadline):
    """The number Xvfb writes to its -displayfd once it listens: a line it may write in more
    than one piece, so the pipe stays open until the whole line is in (closing it after the
    first piece kills the server on its next write)."""
    got = b""
    while not got.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([r], [], [], left)[0]:
            raise DisplayError("Xvfb gave no display number within %d s" % WAIT_S)
        piece = os.read(r, 32)
        if not piece:
            try:
                status = server.wait(timeout=max(deadline - time.monotonic(), 0))
            except subprocess.TimeoutExpired:
                status = "none: still running"
            raise DisplayError("Xvfb closed its display-number pipe before a whole number (status %s)" % status)
        got += piece
    return got.decode().strip()


def ends_with_us():
    """For a helper server's child before its exec: SIGTERM once this process is gone, however
    it ends (a time-out's SIGKILL included), so that the server clears up after itself."""
    parent = os.getpid()

    def arm():
        ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
        if os.getppid() != parent:  # gone already, before it could be told
            os._exit(1)
    return arm


def start_display(xvfb, log):
    """Xvfb on a display number it picks, its standard error into the file log, and a
    connection to it; DisplayError says why not. It ends with this process."""
    r, w = os.pipe()
    try:
        server = subprocess.Popen([xvfb, "-displayfd", str(w), "-screen", "0", "640x800x24", "-nolisten", "tcp"],
                                  pass_fds=[w], stderr=log, preexec_fn=ends_with_us())
    finally:
        os.close(w)
    try:
        number = read_display_number(r, server, time.monotonic() + WAIT_S)
        try:
            return server, ":" + number, X(":" + number)
        except RuntimeError as e:
            raise DisplayError(str(e)) from None
    except DisplayError:
        stop(server)
        raise
    finally:
        os.close(r)


def stop(server):
    server.terminate()
    server.wait()


def xvfb_said(log):
    with open(log, errors="replace") as f:
        said = f.read().strip()
    return "Xvfb's standard error:\n" + said if said else "Xvfb wrote nothing to its standard error"


class Session:
    """A session of the reference server of this process's own (its ports, journal and
    faults); it ends when the process does. Commands go over the connection that opened it."""

    def __init__(self, folder):
        with open(os.path.join(folder, "ports.json")) as f:
            control = json.load(f)["control"]
        self.sock = socket.create_connection(("127.0.0.1", control))
        self.lines = self.sock.makefile("rwb")
        opened = self._send({"cmd": "session"})
        if not opened.get("ok"):
            raise RuntimeError("the reference server opened no session: %s" % opened)
        self.number, self.config = opened["session"], opened["config"]

    def _send(self, cmd):
        self.lines.write(json.dumps(cmd).encode() + b"\n")
        self.lines.flush()
        line = self.lines.readline()
        if not line:
            raise RuntimeError("the reference server closed the control connection")
        return json.loads(line)

    def command(self, **cmd):
        answer = self._send(dict(cmd, session=self.number))
        if not answer.get("ok") and cmd["cmd"] != "wait":
            raise RuntimeError("the reference server refused %s: %s" % (cmd, answer))
        return answer

    def met(self, condition, alive, deadline):
        """Waits until the journal meets the condition (of the server-side "wait"; field
        "messages" unless it says another): true when it did, false when alive() turned false
        or the deadline passed first."""
        while alive() and time.monotonic() < deadline:
            if self.command(cmd="wait", **dict({"field": "messages"}, **condition), at_least=1, timeout_ms=500)["ok"]:
                return True
        return False

    def renewals(self):
        """The refresh tokens of the renewals the account services received, in order."""
        sent = []
        for message in self.command(cmd="received", channel="accounts")["messages"]:
            request = json.loads(message)
            form = request.get("form", {})
            if request.get("path") == "/oauth2/access_token" and form.get("grant_type") == "refresh_token":
                sent.append(form.get("refresh_token"))
        return sent


class Close:
    """One close: what the server holds, how the app is told to end and when."""

    def __init__(self, held, how, moment, rng):
        self.held, self.how = held, how
        self.moment = round(rng.uniform(0, START_UP_MS)) if moment == "random" else moment

    def __str__(self):
        if self.moment == "first":
            return "%s waiting at the first instruction" % self.how
        if self.moment == "early":
            return "%s as soon as the started process blocks it" % self.how
        if self.moment == "ignored":
            return "%s after SIGHUP and SIGINT its parent left ignored, waiting and sent again" % self.how
        when = ("once the server held the %s" % {"login": "renewal of the stored login",
                                                  "answer": "answer to the renewal, released at once",
                                                  "answer_kept": "answer to the renewal until the app ended",
                                                  "sync": "upload of the favourite"}[self.held]
                if self.moment == "held" else "%d ms after the window appeared" % self.moment)
        how = {"window": "closing the window", "destroy": "another X client destroying the window"}
        return "%s %s" % (how.get(self.how, self.how), when)


def main():
    if len(sys.argv) != 5 and not (len(sys.argv) == 6 and sys.argv[4] == "--loop"):
        print(__doc__)
        return 2
    app, bundle, device = sys.argv[1:4]
    seed = int(os.environ.get("PELLOX_WINDOW_CLOSE_SEED") or time.time_ns() % 1000000)
    print("random moments of seed %d (PELLOX_WINDOW_CLOSE_SEED)" % seed)
    rng = random.Random(seed)
    if sys.argv[4] == "--loop":
        n = int(sys.argv[5])
        closes = [Close(held, how, moment, rng) for _ in range(n)
                  for held, how, moment in ((None, "window", "random"), ("login", "window", "held"),
                                            ("sync", "window", "held"))]
    elif sys.argv[4] in CASES:
        closes = [Close(held, how, moment, rng) for held, how, moment in CASES[sys.argv[4]]]
    elif sys.argv[4] == "second_start":
        closes = None
    else:
        print(__doc__)
        return 2
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        print("Xvfb is not installed: skipped")
        return 77
    return run_all(app, bundle, device, xvfb, closes)


def run_all(app, bundle, device, xvfb, closes):
    """0 when every close (or, without closes, the second start) ended well; 1 when the
    display, the server or a close failed (with what Xvfb said)."""
    session = Session(os.environ["PELLOX_REFSERVER_DIR"])
    with tempfile.TemporaryDirectory() as tmp:
        # What the programs started here write to the temporary folder goes with this one.
        os.environ["TMPDIR"] = os.path.join(tmp, "tmp")
        os.mkdir(os.environ["TMPDIR"], 0o700)
        log = os.path.join(tmp, "xvfb.log")
        with open(log, "wb") as out:
            try:
                server, display, x = start_display(xvfb, out)
            except DisplayError as e:
                print("no virtual display could be started: %s\n%s" % (e, xvfb_said(log)))
                return 1
        if closes is None:
            try:
                failure = second_start(app, bundle, device, session, os.path.join(tmp, "second"), display, x)
            finally:
                stop(server)
            print(failure or "the second start was refused, the first ended well, the folder was free again")
            if failure:
                print(xvfb_said(log))
            return 1 if failure else 0
        failures = {}
        try:
            for i, close in enumerate(closes):
                run = os.path.join(tmp, "close%d" % i)
                failure, seen = close_once(app, bundle, device, session, run, display, x, close)
                print("%d. %s: %s" % (i + 1, close, failure or seen), flush=True)
                if failure:
                    failures.setdefault(close.held or "start-up", []).append(failure)
                shutil.rmtree(run, ignore_errors=True)
        finally:
            stop(server)
        for group in ("start-up", "login", "answer", "answer_kept", "sync"):
            made = len([c for c in closes if (c.held or "start-up") == group])
            if made:
                print("%s: %d of %d closes ended well" % (group, made - len(failures.get(group, [])), made))
        if failures:
            print(xvfb_said(log))
            return 1
        return 0


def prepare_device(bundle, device, session, run):
    """A copy of the bundle for the session, its data folder that of a signed-in user with a
    favourite waiting to be sent: (bundle copy, {"account", "favourite"}), or a string that
    says what failed."""
    app_bundle = os.path.join(run, "Pellox.app")
    shutil.copytree(bundle, app_bundle)
    shutil.copyfile(session.config, os.path.join(app_bundle, "PelloxConfig"))
    favourite = uuid.uuid4().hex.upper()
    session.command(cmd="clear")
    # Answers the app does not take (a record the server refuses stays unsent for good).
    for path in ("add_batch", "receive"):
        session.command(cmd="service", code="accounts/favorites/%s.json" % path, fault="status", status=503)
    try:
        made = subprocess.run([device, app_bundle, favourite], capture_output=True, timeout=WAIT_S)
    except subprocess.TimeoutExpired:
        return "the device was not prepared within %d s" % WAIT_S
    session.command(cmd="clear")
    if made.returncode != 0:
        return "the device was not prepared (status %d):\n%s%s" % (
            made.returncode, made.stdout.decode(errors="replace"), made.stderr.decode(errors="replace"))
    return app_bundle, dict(json.loads(made.stdout.decode().strip().splitlines()[-1]), favourite=favourite)


def close_once(app, bundle, device, session, run, display, x, close):
    """(None, what was seen) when the app, told to end as the close says, ended with status 0
    and without a sanitizer report, its stores whole and the favourite kept; else (what went
    wrong, None)."""
    prepared = prepare_device(bundle, device, session, run)
    if isinstance(prepared, str):
        return prepared, None
    app_bundle, made = prepared
    if close.held == "login":
        session.command(cmd="service", code="accounts/oauth2/access_token", fault="delay", delay_ms=LOGIN_HELD_MS)
    elif close.held == "sync":
        session.command(cmd="hold", channel="favorites", on=True)
    elif close.held in ANSWER_HOLDS:
        session.command(cmd="hold", channel="refresh_token_answer", on=True)
    env = app_env(run, display, app_bundle)
    said = os.path.join(run, "app.log")
    seen = []
    with open(said, "wb") as out:
        proc = subprocess.Popen([app, "--window"], env=env, stdout=out, stderr=subprocess.STDOUT,
                                preexec_fn=(signal_waiting(close.how) if close.moment == "first" else
                                            ignored_waiting() if close.moment == "ignored" else None))
    try:
        failure = tell_to_end(proc, session, x, close, seen)
        if not failure:
            told = time.monotonic()
            try:
                rc = proc.wait(timeout=WAIT_S)
            except subprocess.TimeoutExpired:
                rc = None
            failure = ("the app did not end within %d s" % WAIT_S if rc is None else
                       "the app ended with status %d" % rc if rc != 0 else None)
            seen.append("status 0 %.1f s later" % (time.monotonic() - told))
        sent = session.renewals()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        # What the server held goes, so that nothing of this close reaches the next (an
        # answer kept past the way out is released only now, the app ended).
        session.command(cmd="clear")
    with open(said, "rb") as f:
        output = f.read()
    if not failure and any(report in output for report in SANITIZER_REPORTS):
        failure = "a sanitizer reported"
    if not failure:
        failure = check_stores(run, made, seen)
    if not failure and close.held in ANSWER_HOLDS:
        failure = next_start(app, env, session, run, x, close, made, sent, seen)
    if failure:
        tail = b"\n".join(output.splitlines()[-80:]).decode(errors="replace")
        return "%s; the app's last output:\n%s" % (failure, tail), None
    return None, ", ".join(seen)


def next_start(app, env, session, run, x, close, made, sent, seen):
    """None when the start after a close during the renewal is still logged in: it renews
    with the successor of the refresh token the close sent when the answer came in its way
    out, with the same token when it never came (the server gives the same pair again), and
    goes on to sync as a signed-in user; its way out leaves the login stored. Else why not."""
    if len(sent) != 1:
        return "the closed start sent %d renewals, not one" % len(sent)
    with killed_at_the_end(start_app(app, env, run, "next")) as proc:
        window, why = wait_for_window(proc, x)
        if window is None:
            return "the next start: " + why
        # Only a signed-in user syncs, and only once the renewal brought a pair.
        if not session.met({"channel": "accounts", "contains": "/favorites/receive.json"},
                           lambda: proc.poll() is None, time.monotonic() + WAIT_S):
            return "the next start never synced: logged out? (renewals sent: %s)" % session.renewals()
        x.ask_to_close(window)
        failure = ended(proc, run, "next", 0)
    if failure:
        return failure
    renewed = session.renewals()
    expected = "the same" if close.held == "answer_kept" else "another"
    if len(renewed) != 1 or (renewed[0] == sent[0]) != (close.held == "answer_kept"):
        return "the next start sent %s, not once %s refresh token as %s" % (renewed, expected, sent[0])
    with read_only(os.path.join(run, "Documents", "EDB", "longin")) as db:
        login = db.execute("select autologin, loginaccount from qjusersettable").fetchall()
    if login != [(ONLINE, made["account"])]:
        return "the next start left the login as %s, not signed in as %s" % (login, made["account"])
    seen.append("the next start renewed with %s refresh token and synced, still signed in" % expected)
    return None


def app_env(run, display, app_bundle):
    runtime = os.path.join(run, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, PELLOX_BUNDLE=app_bundle)
    env.pop("QT_QPA_PLATFORM", None)
    # No session bus, as on a build machine: the app must not hang on Qt's D-Bus.
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return env


def signal_waiting(how):
    """For the child before its exec: the signal sent and kept waiting, blocked (a mask and a
    pending signal outlive exec), so that the app meets it at its first instruction."""
    sig = getattr(signal, how)

    def send():
        signal.pthread_sigmask(signal.SIG_BLOCK, {sig})
        os.kill(os.getpid(), sig)
    return send


def ignored_waiting():
    """For the child before its exec: SIGHUP and SIGINT ignored, as a parent leaves them, and
    each already sent and waiting, blocked, for the app's first instruction."""
    def send():
        for sig in IGNORED_BY_PARENT:
            signal.signal(sig, signal.SIG_IGN)
        signal.pthread_sigmask(signal.SIG_BLOCK, set(IGNORED_BY_PARENT))
        for sig in IGNORED_BY_PARENT:
            os.kill(os.getpid(), sig)
    return send


def signal_mask(pid, field):
    """The signals of the process's /proc status line (SigIgn, SigCgt, ...), or None."""
    try:
        with open("/proc/%d/status" % pid) as f:
            return next(int(line.split()[1], 16) for line in f if line.startswith(field + ":"))
    except (OSError, StopIteration, ValueError):
        return None


def still_ignored(proc):
    """None when the app, its window up, still ignores what its parent left ignored and goes
    on when they are sent again; else why not."""
    ignored = signal_mask(proc.pid, "SigIgn")
    for sig in IGNORED_BY_PARENT:
        if ignored is None or not ignored & (1 << (sig - 1)):
            return "the app no longer ignores %s, which its parent left ignored" % sig.name
        proc.send_signal(sig)
    if proc.poll() is not None:
        return "the app ended (status %d) on a signal its parent left ignored" % proc.returncode
    return None


def wait_for_window(proc, x, name=b"Pellox", besides=()):
    """The first window of that name not among besides, or why none came."""
    deadline = time.monotonic() + WAIT_S
    while proc.poll() is None and time.monotonic() < deadline:
        for window in x.windows_named(name):
            if window not in besides:
                return window, None
        time.sleep(POLL_S)
    return None, ("the app's window never appeared" if proc.poll() is None else
                  "the app ended with status %d before its window appeared" % proc.returncode)


def tell_to_end(proc, session, x, close, seen):
    """Waits for the window (and the held request) and tells the app to end as the close
    says; None, or why it could not. What it saw goes to seen."""
    if close.moment == "first":
        return None  # told before it started
    if close.moment == "early":
        sig = getattr(signal, close.how)
        if not wait_until_blocked(proc, sig):
            return "the started process never blocked %s" % close.how
        proc.send_signal(sig)
        return None
    window, why = wait_for_window(proc, x)
    if window is None:
        return why
    appeared = time.monotonic()
    if close.moment == "ignored":
        why = still_ignored(proc)
        if why:
            return why
        seen.append("SIGHUP and SIGINT stayed ignored")
        proc.send_signal(getattr(signal, close.how))
        return None
    if close.moment == "held":
        if not session.met(HELD_REQUEST[close.held], lambda: proc.poll() is None, time.monotonic() + WAIT_S):
            return ("the server never received the request it holds" if proc.poll() is None else
                    "the app ended with status %d before the server received the request it holds" % proc.returncode)
        seen.append("the request held %.1f s after the window appeared" % (time.monotonic() - appeared))
    else:
        time.sleep(max(0.0, appeared + close.moment / 1000.0 - time.monotonic()))
    if proc.poll() is not None:
        return "the app ended by itself (status %d) before it was told to" % proc.returncode
    if close.how == "window":
        x.ask_to_close(window)
    elif close.how == "destroy":
        x.destroy(window)
    else:
        proc.send_signal(getattr(signal, close.how))
    if close.held == "answer":
        # Given once the window is gone, the way out under way (the screens gone before the
        # network stops), so that it meets the way out, not the running app; well within
        # the time the way out gives a renewal.
        if not window_gone(proc, x, window):
            return "the app's window did not go when it was told to end"
        session.command(cmd="hold", channel="refresh_token_answer", on=False)
    return None


def window_gone(proc, x, window):
    """True once the window is no longer on the display (or the app ended), within WAIT_S."""
    deadline = time.monotonic() + WAIT_S
    while window in x.top_windows():
        if proc.poll() is not None or time.monotonic() > deadline:
            return proc.poll() is not None
        time.sleep(POLL_S)
    return True


def wait_until_blocked(proc, sig):
    """True once the process blocks sig (its mask, as /proc shows it), within WAIT_S."""
    deadline = time.monotonic() + WAIT_S
    while proc.poll() is None and time.monotonic() < deadline:
        if (signal_mask(proc.pid, "SigBlk") or 0) & (1 << (sig - 1)):
            return True
        time.sleep(0)  # blocked only until the app's code runs: asked again at once
    return False


@contextlib.contextmanager
def killed_at_the_end(proc):
    """The started app, killed when the block leaves it running (a case that failed)."""
    try:
        yield proc
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def start_app(app, env, run, name, window=True):
    """The app started on the device, its output into run/name.log."""
    with open(os.path.join(run, name + ".log"), "wb") as out:
        return subprocess.Popen([app] + (["--window"] if window else []), env=env, stdout=out,
                                stderr=subprocess.STDOUT)


def ended(proc, run, name, status):
    """None when the app ended within WAIT_S with that status and no sanitizer report, else why."""
    try:
        rc = proc.wait(timeout=WAIT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "the %s start did not end within %d s" % (name, WAIT_S)
    with open(os.path.join(run, name + ".log"), "rb") as f:
        output = f.read()
    tail = b"\n".join(output.splitlines()[-40:]).decode(errors="replace")
    if rc != status:
        return "the %s start ended with status %d, not %d; its last output:\n%s" % (name, rc, status, tail)
    if any(report in output for report in SANITIZER_REPORTS):
        return "a sanitizer reported in the %s start:\n%s" % (name, tail)
    if status == REFUSED_STATUS and REFUSED_SAID not in output:
        return "the %s start did not say why it was refused:\n%s" % (name, tail)
    return None


def folder_state(folders):
    """Every file under the folders: its size, change time and digest."""
    state = {}
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    state[path] = (os.stat(path).st_size, os.stat(path).st_mtime_ns, hashlib.sha256(f.read()).hexdigest())
    return state


def opened_and_closed(app, env, run, x, name):
    """None when a start on the device opens the app's window and ends with status 0 when it is
    closed (a refused start ends with another), else why."""
    proc = start_app(app, env, run, name)
    window, why = wait_for_window(proc, x)
    if window is None:
        proc.kill()
        proc.wait()
        return "the %s start: %s" % (name, why)
    x.ask_to_close(window)
    return ended(proc, run, name, 0)


def second_start(app, bundle, device, session, run, display, x):
    """None when a second start on a data folder in use is refused at once (with the folder
    held by another process, or by the app itself in its window) and writes nothing there,
    the first goes on and ends well, and the folder is free again after the first ended,
    through its way out or killed; else what went wrong."""
    prepared = prepare_device(bundle, device, session, run)
    if isinstance(prepared, str):
        return prepared
    app_bundle, made = prepared
    env = app_env(run, display, app_bundle)
    data = [os.path.join(run, "Documents"), os.path.join(run, "Library")]
    # Held by another process: refused, and nothing in the data folder changed.
    with open(os.path.join(run, LOCK_FILE), "a+") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        before = folder_state(data)
        failure = ended(start_app(app, env, run, "locked", window=False), run, "locked", REFUSED_STATUS)
        after = folder_state(data)
    if failure:
        return "with the folder held by another process: " + failure
    if before != after:
        return "the refused start changed the data folder: %s" % sorted(
            path for path in set(before) | set(after) if before.get(path) != after.get(path))
    # Two starts of the app: the second refused, offscreen and in a window of its own.
    with killed_at_the_end(start_app(app, env, run, "first")) as first:
        window, why = wait_for_window(first, x)
        if window is None:
            return "the first start: " + why
        failure = ended(start_app(app, env, run, "second", window=False), run, "second", REFUSED_STATUS)
        if failure:
            return failure
        second = start_app(app, env, run, "second-window")
        dialog, why = wait_for_window(second, x, besides=(window,))
        if dialog is None:
            second.kill()
            second.wait()
            return "the refused start in a window: " + why
        x.ask_to_close(dialog)
        failure = ended(second, run, "second-window", REFUSED_STATUS)
        if failure:
            return failure
        if first.poll() is not None:
            return "the first start ended (status %d) beside the refused ones" % first.returncode
        x.ask_to_close(window)
        failure = ended(first, run, "first", 0)
    seen = []
    failure = failure or check_stores(run, made, seen)
    # Free again after a way out, and after a kill.
    failure = failure or opened_and_closed(app, env, run, x, "after")
    if failure:
        return failure
    killed = start_app(app, env, run, "killed")
    window, why = wait_for_window(killed, x)
    killed.kill()
    killed.wait()
    if window is None:
        return "the start to be killed: " + why
    return opened_and_closed(app, env, run, x, "after-kill")


def sqlite_files(folder):
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                if f.read(len(SQLITE_MAGIC)) == SQLITE_MAGIC:
                    yield path


def read_only(path):
    return contextlib.closing(sqlite3.connect("file:%s?mode=ro" % urllib.parse.quote(path), uri=True))


def check_stores(run, made, seen):
    """None when every store of the data folder opens read-only, is whole and is not left
    with a journal to roll back, and the favourite is still kept; else what is wrong. What
    it found goes to seen."""
    stores = list(sqlite_files(run))
    if not stores:
        return "no store in the data folder"
    for path in stores:
        if os.path.exists(path + "-journal") and os.path.getsize(path + "-journal") > 0:
            return "the store %s was left with a journal to roll back" % os.path.relpath(path, run)
        try:
            with read_only(path) as db:
                verdict = db.execute("PRAGMA integrity_check").fetchall()
        except sqlite3.Error as e:
            return "the store %s does not open: %s" % (os.path.relpath(path, run), e)
        if verdict != [("ok",)]:
            return "the store %s is damaged: %s" % (os.path.relpath(path, run), verdict)
    account = os.path.join(run, "Documents", "EDB", made["account"], "UserSore.db")
    with read_only(account) as db:
        kept = db.execute("select state from UserMark where infoid = ?", (made["favourite"],)).fetchall()
    if not kept or kept[0][0] in DELETED_STATES:
        return "the favourite %s is no longer kept (%s)" % (made["favourite"], kept)
    seen.append("%d stores whole, the favourite kept in state %d" % (len(stores), kept[0][0]))
    return None


if __name__ == "__main__":
    sys.exit(main())
