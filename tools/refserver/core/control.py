"""Control interface for tests: one JSON object per line in, one per line out.

Commands ("cmd"); each acts on the session numbered "session" (0, the ports the
server was started with, when left out):
  ping                                   -> {"ok": true}
  session                                -> {"session": n, "ports": {...}, "config": path}
                                         opens a session on free ports with state of
                                         its own and the client's configuration for it;
                                         it ends when this control connection closes
  clear   [accounts]                     forget faults, what was received, the
                                         push subscribers (closing their connections)
                                         and the feedback answered; with "accounts":
                                         true also the accounts, tokens and user data,
                                         back to the seeds (not of a session that keeps
                                         them in a state folder); a reuse window set
                                         is forgotten too
  fault   channel, split, gap_ms, close_at, stall_at, stall_ms, trickle_ms, target, count
                                         (trickle_ms: the whole frame a byte at a time)
  service code, ..., count               options for the next `count` requests of one
                                         service (what they mean is the service's own)
  status  code, status, count            the next `count` replies of one service keep
                                         their body but carry this status
  refuse  channel, count                 reset the next `count` connections (-1: all)
  reuse_window seconds                   the session's refresh-token reuse window
                                         (services/accounts.py; 0: off)
  hold    channel, on                    leave requests unanswered until released
                                         (channel "http" or "https": that endpoint's)
  server  on                             false: the session's web endpoints stop (connections
                                         refused); true: they start again on the same
                                         ports, with only what a server keeps across a
                                         restart (its accounts, tokens and user data)
  server  channel, on                    the same for one socket channel ("rrp", "psp",
                                         "ppp"): its connections end, new ones are refused
  records                                -> the user data the session keeps
                                         (services/favorites.py), tombstones included
  close_idle channel                     close connections that wait for a request
  push    code                           send a pushed code to every subscriber (kept
                                         in the journal's channel "pushes")
  received channel                       -> messages and counters of a channel, and
                                         what its services delivered ("fetches" in
                                         order, "kinds" summed per kind)
  wait    channel, field, at_least, timeout_ms[, contains]
                                         waits on the server side for a condition
                                         (field "kind:NAME": requests of a kind)
"""

import json
import threading

from core import ports
from core.session import Session
from services import favorites


class ControlServer:
    def __init__(self, port, first, settings):
        self.settings = settings
        self.lock = threading.Lock()
        self.sessions = {0: first}
        self.next_number = 1
        self.listener = ports.listening(port)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self._accept_loop, name="control", daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        # The waiting accept returns; a close alone would leave it blocked.
        ports.pause(self.listener)
        self.listener.close()

    def _accept_loop(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(sock,), daemon=True).start()

    def _serve(self, sock):
        opened = []
        try:
            with sock, sock.makefile("rwb") as f:
                for line in f:
                    try:
                        answer = self.execute(json.loads(line), opened)
                    except (ValueError, KeyError, TypeError, OSError) as e:
                        answer = {"ok": False, "error": str(e)}
                    f.write(json.dumps(answer).encode("utf-8") + b"\n")
                    f.flush()
        except OSError:
            pass
        finally:
            # The sessions of a test process end with it, however it ended.
            for number in opened:
                with self.lock:
                    session = self.sessions.pop(number, None)
                if session:
                    session.stop()

    def open_session(self):
        with self.lock:
            number = self.next_number
            self.next_number += 1
        session = Session(number, self.settings)
        session.start()
        with self.lock:
            self.sessions[number] = session
        return session

    def execute(self, cmd, opened):
        name = cmd["cmd"]
        channel = cmd.get("channel", "rrp")
        if name == "ping":
            return {"ok": True}
        if name == "session":
            session = self.open_session()
            opened.append(session.number)
            return {"ok": True, "session": session.number, "ports": session.ports(), "config": session.config_path}
        with self.lock:
            session = self.sessions.get(int(cmd.get("session", 0)))
        if session is None:
            return {"ok": False, "error": "no session %s" % cmd.get("session")}
        if name == "clear":
            session.faults.clear()
            session.journal.clear()
            session.hub.clear()
            session.context.feedback = None
            session.context.reuse_window_s = None
            if cmd.get("accounts") and getattr(session.context, "state", None) is None:
                session.context.accounts = None
                session.context.favorites = None
            return {"ok": True}
        if name == "fault":
            session.faults.set_plan(channel, cmd)
            return {"ok": True}
        if name == "service":
            session.faults.set_service(str(cmd["code"]), cmd)
            return {"ok": True}
        if name == "status":
            session.faults.set_status(str(cmd["code"]), cmd.get("status", 500), cmd.get("count", 1))
            return {"ok": True}
        if name == "refuse":
            session.faults.set_refuse(channel, cmd.get("count", 1))
            return {"ok": True}
        if name == "reuse_window":
            seconds = float(cmd["seconds"])
            if not seconds >= 0:
                return {"ok": False, "error": "seconds must be 0 or more"}
            session.context.reuse_window_s = seconds
            return {"ok": True}
        if name == "hold":
            session.faults.set_hold(channel, cmd.get("on", True))
            return {"ok": True}
        if name == "server" and "channel" in cmd:
            part = session.channels.get(channel)
            if part is None:
                return {"ok": False, "error": "no channel %s" % channel}
            if cmd.get("on", True):
                part.resume()
            else:
                part.pause()
            return {"ok": True}
        if name == "server":
            if cmd.get("on", True):
                session.start_web()
            else:
                session.stop_web()
            return {"ok": True}
        if name == "records":
            return {"ok": True, "records": favorites.records(session.context)}
        if name == "close_idle":
            return {"ok": True, "closed": session.channels[channel].close_idle()}
        if name == "push":
            # Kept, so that a service can hold back what the push announces until it came.
            session.journal.add_message("pushes", str(cmd["code"]))
            return {"ok": True, "sent": session.hub.push(str(cmd["code"]))}
        if name == "received":
            return dict(session.journal.snapshot(channel), ok=True)
        if name == "wait":
            met, snap = session.journal.wait(channel, cmd.get("field", "messages"), int(cmd["at_least"]),
                                             int(cmd.get("timeout_ms", 5000)), cmd.get("contains"))
            return dict(snap, ok=met)
        return {"ok": False, "error": "unknown command " + name}
