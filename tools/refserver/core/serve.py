"""What each channel does with its messages once the handshake is made."""

import threading

from core import registry


class Context:
    """What services may read: configuration values, the dataset folder, and the
    faults that tests set for a service (Faults.take_service); the session's journal,
    its push subscribers and the address of its HTTP endpoint, once the session set them."""

    def __init__(self, config, data_dir, faults=None):
        self.config = config
        self.service_key = config.get("$SERVICEKEY", "")
        self.data_dir = data_dir
        self.faults = faults
        self.journal = None
        self.http_base = ""
        self.state = None
        self.hub = None
        self.feedback = None  # the content service's answers to feedback, by device
        self.reuse_window_s = None  # a test's own refresh-token reuse window (services/accounts.py)


def make_rrp(context):
    def serve(conn):
        server = conn.server
        for text in conn.messages():
            server.journal.add_message(server.name, text)
            server.journal.count(server.name, "held")
            server.faults.wait_while_held(server.name, conn.alive)
            server.journal.count(server.name, "held", -1)
            if not conn.alive():
                return
            request = registry.Request(text, context)
            reply = registry.dispatch_service(request)
            status = server.faults.take_status(request.code)
            if status is not None:
                reply.status = status
            frame = reply.wire()
            if reply.tally:
                server.journal.add_fetch(server.name, reply.tally["kind"], reply.tally.get("blocks", []), len(frame))
            if not conn.send_frame(frame, reply.write_plan()):
                return
    return serve


class PushHub:
    """PSP connections that subscribed; pushes go to every one of them."""

    def __init__(self):
        self.lock = threading.Lock()
        self.subscribed = []

    def add(self, conn):
        with self.lock:
            if conn not in self.subscribed:
                self.subscribed.append(conn)

    def clear(self):
        """Forgets every subscriber and closes its connection, so that a connection of
        an earlier test is never counted by a later push."""
        with self.lock:
            stale, self.subscribed = self.subscribed, []
        for conn in stale:
            conn.close()

    def push(self, code):
        with self.lock:
            self.subscribed = [c for c in self.subscribed if not c.closed]
            targets = list(self.subscribed)
        sent = 0
        for conn in targets:
            try:
                if conn.send_frame(code.encode("latin-1")):
                    sent += 1
            except OSError:
                conn.close()
        return sent


def make_psp(hub):
    def serve(conn):
        server = conn.server
        for text in conn.messages():
            # Join the hub first: a test that saw the subscription may push at once.
            if text.startswith("SUBSCRIBE:"):
                hub.add(conn)
            server.journal.add_message(server.name, text)
            if text == "^":
                # The client ignores what comes back; an answer shows that it does.
                conn.send_frame(b"^")
    return serve


def make_ppp():
    def serve(conn):
        server = conn.server
        for text in conn.messages():
            server.journal.add_message(server.name, text)
    return serve
