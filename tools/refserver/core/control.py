"""Control interface for tests: one JSON object per line in, one per line out.

Commands ("cmd"):
  ping                                   -> {"ok": true}
  clear                                  forget faults, what was received and the
                                         push subscribers (closing their connections)
  fault   channel, split, gap_ms, close_at, stall_at, stall_ms, target, count
  service code, ..., count               options for the next `count` requests of one
                                         service (what they mean is the service's own)
  refuse  channel, count                 reset the next `count` connections (-1: all)
  hold    channel, on                    leave requests unanswered until released
  close_idle channel                     close connections that wait for a request
  push    code                           send a pushed code to every subscriber
  received channel                       -> messages and counters of a channel, and
                                         what its services delivered ("fetches" in
                                         order, "kinds" summed per kind)
  wait    channel, field, at_least, timeout_ms[, contains]
                                         waits on the server side for a condition
                                         (field "kind:NAME": requests of a kind)
"""

import json
import socket
import threading


class ControlServer:
    def __init__(self, port, journal, faults, channels, hub):
        self.journal = journal
        self.faults = faults
        self.channels = channels
        self.hub = hub
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self._accept_loop, name="control", daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        try:
            self.listener.close()
        except OSError:
            pass

    def _accept_loop(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(sock,), daemon=True).start()

    def _serve(self, sock):
        with sock, sock.makefile("rwb") as f:
            for line in f:
                try:
                    answer = self.execute(json.loads(line))
                except (ValueError, KeyError, TypeError) as e:
                    answer = {"ok": False, "error": str(e)}
                f.write(json.dumps(answer).encode("utf-8") + b"\n")
                f.flush()

    def execute(self, cmd):
        name = cmd["cmd"]
        channel = cmd.get("channel", "rrp")
        if name == "ping":
            return {"ok": True}
        if name == "clear":
            self.faults.clear()
            self.journal.clear()
            self.hub.clear()
            return {"ok": True}
        if name == "fault":
            self.faults.set_plan(channel, cmd)
            return {"ok": True}
        if name == "service":
            self.faults.set_service(str(cmd["code"]), cmd)
            return {"ok": True}
        if name == "refuse":
            self.faults.set_refuse(channel, cmd.get("count", 1))
            return {"ok": True}
        if name == "hold":
            self.faults.set_hold(channel, cmd.get("on", True))
            return {"ok": True}
        if name == "close_idle":
            return {"ok": True, "closed": self.channels[channel].close_idle()}
        if name == "push":
            return {"ok": True, "sent": self.hub.push(str(cmd["code"]))}
        if name == "received":
            return dict(self.journal.snapshot(channel), ok=True)
        if name == "wait":
            met, snap = self.journal.wait(channel, cmd.get("field", "messages"), int(cmd["at_least"]),
                                          int(cmd.get("timeout_ms", 5000)), cmd.get("contains"))
            return dict(snap, ok=met)
        return {"ok": False, "error": "unknown command " + name}
