"""Faults that tests ask for through the control interface.

A plan applies to the next `count` frames the server writes on a channel
(-1: until cleared). Offsets count into the frame as written (reply header,
body, session key); a negative offset counts from its end.
"""

import threading


class FaultPlan:
    def __init__(self, options):
        self.split = list(options.get("split", []))
        self.gap_ms = int(options.get("gap_ms", 3))
        self.close_at = options.get("close_at")
        self.stall_at = int(options.get("stall_at", 0))
        self.stall_ms = int(options.get("stall_ms", 0))
        # At stall_at the channel holds itself (as the control command "hold" does) and
        # goes on when a test releases it.
        self.stall_hold = bool(options.get("stall_hold", False))
        self.target = options.get("target", "frame")  # "frame" or "handshake"
        # The whole frame goes out a byte at a time, this many ms apart (0: off).
        self.trickle_ms = int(options.get("trickle_ms", 0))
        self.count = int(options.get("count", 1))


class Faults:
    def __init__(self):
        self._lock = threading.Lock()
        self._plans = {}
        self._refuse = {}
        self._hold = {}
        self._hold_cond = threading.Condition(self._lock)
        self._service = {}
        self._status = {}

    def clear(self):
        with self._lock:
            self._service.clear()
            self._status.clear()
            self._plans.clear()
            self._refuse.clear()
            self._hold.clear()
            self._hold_cond.notify_all()

    def set_plan(self, channel, options):
        with self._lock:
            self._plans[channel] = FaultPlan(options)

    def take(self, channel, target):
        """The plan for the next write of this kind, or None."""
        with self._lock:
            plan = self._plans.get(channel)
            if plan is None or plan.target != target:
                return None
            if plan.count > 0:
                plan.count -= 1
                if plan.count == 0:
                    del self._plans[channel]
            return plan

    def set_service(self, code, options):
        """Options that the service of `code` reads for its next `count` requests."""
        with self._lock:
            self._service[code] = dict(options, count=int(options.get("count", 1)))

    def take_service(self, code):
        """The options for this request of the service, or None."""
        with self._lock:
            options = self._service.get(code)
            if options is None:
                return None
            if options["count"] > 0:
                options["count"] -= 1
                if options["count"] == 0:
                    del self._service[code]
            return dict(options)

    def set_status(self, code, status, count):
        """The next `count` replies of service `code` keep their body but carry `status`."""
        with self._lock:
            self._status[code] = [int(status), int(count)]

    def take_status(self, code):
        """The status for this reply of the service, or None."""
        with self._lock:
            entry = self._status.get(code)
            if entry is None:
                return None
            if entry[1] > 0:
                entry[1] -= 1
                if entry[1] == 0:
                    del self._status[code]
            return entry[0]

    def set_refuse(self, channel, count):
        with self._lock:
            self._refuse[channel] = int(count)

    def take_refuse(self, channel):
        with self._lock:
            n = self._refuse.get(channel, 0)
            if n == 0:
                return False
            if n > 0:
                self._refuse[channel] = n - 1
            return True

    def set_hold(self, channel, on):
        with self._lock:
            self._hold[channel] = bool(on)
            self._hold_cond.notify_all()

    def wait_while_held(self, channel, alive):
        """Blocks while the channel is held and the connection is alive."""
        with self._lock:
            while self._hold.get(channel) and alive():
                self._hold_cond.wait(0.05)
