"""What the server received, per channel, with waits for tests."""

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
            channel, {"messages": [], "connections": 0, "handshakes": 0, "held": 0, "bad_handshakes": 0, "refused": 0})

    def clear(self):
        with self._cond:
            self._clear_locked()
            self._cond.notify_all()

    def add_message(self, channel, text):
        with self._cond:
            self._entry(channel)["messages"].append(text)
            self._cond.notify_all()

    def count(self, channel, field, delta=1):
        with self._cond:
            self._entry(channel)[field] += delta
            self._cond.notify_all()

    def snapshot(self, channel):
        with self._cond:
            e = self._entry(channel)
            return {k: (list(v) if isinstance(v, list) else v) for k, v in e.items()}

    def wait(self, channel, field, at_least, timeout_ms, contains=None):
        """Waits until a counter (or the number of messages, optionally those holding
        a text) reaches at_least; returns whether it did, with the snapshot."""
        deadline = time.monotonic() + timeout_ms / 1000.0

        def value():
            e = self._entry(channel)
            if field == "messages":
                msgs = e["messages"]
                return len([m for m in msgs if contains in m]) if contains else len(msgs)
            return e[field]

        with self._cond:
            while value() < at_least:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self._cond.wait(left)
            met = value() >= at_least
        return met, self.snapshot(channel)
