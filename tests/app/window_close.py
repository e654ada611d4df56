#!/usr/bin/python3
"""The app in its window on a virtual display, closed as a user closes it (the window
manager's delete request): the process must end with status 0, with no leak reported.

  window_close.py APP BUNDLE

Skips (status 77) where Xvfb is not installed."""

import ctypes
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

WAIT_S = 120  # the window appears once the sanitizer build has started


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
        x.XFlush.argtypes = [vp]
        x.XFree.argtypes = [vp]
        self.x = x
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)

    def window_named(self, name):
        x, root = self.x, self.x.XDefaultRootWindow(self.d)
        r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        if not x.XQueryTree(self.d, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n)):
            return None
        found = None
        for i in range(n.value):
            title = ctypes.c_char_p()
            if x.XFetchName(self.d, children[i], ctypes.byref(title)) and title.value == name:
                found = children[i]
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


def start_display(xvfb, log):
    """Xvfb on a display number it picks, its standard error into the file log, and a
    connection to it; DisplayError says why not."""
    r, w = os.pipe()
    try:
        server = subprocess.Popen([xvfb, "-displayfd", str(w), "-screen", "0", "640x800x24", "-nolisten", "tcp"],
                                  pass_fds=[w], stderr=log)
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


def main():
    app, bundle = sys.argv[1:3]
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        print("Xvfb is not installed: skipped")
        return 77
    return close_app(app, bundle, xvfb)


def close_app(app, bundle, xvfb):
    """0: ended with status 0; 1: no display, or the app ended otherwise, never showed or did
    not end (with what Xvfb said)."""
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "xvfb.log")
        with open(log, "wb") as out:
            try:
                server, display, x = start_display(xvfb, out)
            except DisplayError as e:
                print("no virtual display could be started: %s\n%s" % (e, xvfb_said(log)))
                return 1
        try:
            failure = run_and_close(app, bundle, tmp, display, x)
        finally:
            stop(server)
        if failure:
            print("%s\n%s" % (failure, xvfb_said(log)))
            return 1
        return 0


def run_and_close(app, bundle, tmp, display, x):
    """None when the app ended with status 0 once its window was closed, else what went wrong."""
    # The app's own copy of the bundle: its data folder goes beside it.
    shutil.copytree(bundle, os.path.join(tmp, "Pellox.app"))
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, PELLOX_BUNDLE=os.path.join(tmp, "Pellox.app"))
    env.pop("QT_QPA_PLATFORM", None)
    # No session bus, as on a build machine: the app must not hang on Qt's D-Bus.
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    proc = subprocess.Popen([app, "--window"], env=env)
    deadline = time.monotonic() + WAIT_S
    window = None
    while window is None and proc.poll() is None and time.monotonic() < deadline:
        window = x.window_named(b"Pellox")
        if window is None:
            time.sleep(0.1)
    if window is None:
        proc.kill()
        proc.wait()
        return "the app's window never appeared"
    x.ask_to_close(window)
    try:
        rc = proc.wait(timeout=WAIT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "the app did not end when its window was closed"
    if rc != 0:
        return "the app ended with status %d when its window was closed" % rc
    print("the app ended with status 0 when its window was closed")
    return None


if __name__ == "__main__":
    sys.exit(main())
