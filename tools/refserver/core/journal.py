"""What the server received, per channel, with waits for tests.

Besides the messages and connection counters, a channel keeps what its services said
they delivered (a service's Reply carries a tally): every request in order, as
{"kind", "blocks", "bytes"} under "fetches", and the sums per kind under "kinds"
({"requests", "blocks", "bytes"}). Bytes are those of the reply frame as made (a fault set for the
request may cut what goes out short)."""

import threading
import time


class Journal:
    def __init__(self):
        self._cond = threading.Condition()
        self._clear_locked()

    def _clear_locked(self):
        self.channels = {}

    def _entry(self, channel):
        return self.channels.setdefault(
            channel, {"messages": [], "connections": 0, "handshakes": 0, "held": 0, "bad_handshakes": 0, "refused": 0,
                      "fetches": [], "kinds": {}})

    def clear(self):
        with self._cond:
            self._clear_locked()
            self._cond.notify_all()

    def add_message(self, channel, text):
        with self._cond:
            self._entry(channel)["messages"].append(text)
            self._cond.notify_all()

    def add_fetch(self, channel, kind, blocks, nbytes):
        with self._cond:
            e = self._entry(channel)
            e["fetches"].append({"kind": kind, "blocks": list(blocks), "bytes": nbytes})
            sums = e["kinds"].setdefault(kind, {"requests": 0, "blocks": 0, "bytes": 0})
            sums["requests"] += 1
            sums["blocks"] += len(blocks)
            sums["bytes"] += nbytes
            self._cond.notify_all()

    def count(self, channel, field, delta=1):
        with self._cond:
            self._entry(channel)[field] += delta
            self._cond.notify_all()

    def snapshot(self, channel):
        with self._cond:
            e = self._entry(channel)
            out = {k: (list(v) if isinstance(v, list) else v) for k, v in e.items()}
            out["kinds"] = {k: dict(v) for k, v in e["kinds"].items()}
            return out

    def wait(self, channel, field, at_least, timeout_ms, contains=None):
        """Waits until a counter (or the number of messages, optionally those holding
        a text, or with "kind:NAME" the requests tallied under that kind) reaches
        at_least; returns whether it did, with the snapshot."""
        deadline = time.monotonic() + timeout_ms / 1000.0

        def value():
            e = self._entry(channel)
            if field == "messages":
                msgs = e["messages"]
                return len([m for m in msgs if contains in m]) if contains else len(msgs)
            if field.startswith("kind:"):
                return e["kinds"].get(field[5:], {}).get("requests", 0)
            return e[field]

        with self._cond:
            while value() < at_least:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self._cond.wait(left)
            met = value() >= at_least
        return met, self.snapshot(channel)
