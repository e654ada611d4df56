"""The socket channel: handshake, key-delimited framing, one thread per connection."""

import secrets
import socket
import struct
import threading
import time

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

from core import ports

KEY_LEN = 16
RECV_SIZE = 65536
HANDSHAKE_TIMEOUT = 10.0


def new_session_key():
    """16 random bytes without a zero byte: the client reads its key as text."""
    return bytes(1 + secrets.randbelow(255) for _ in range(KEY_LEN))


def make_challenge(channel_key, session_key):
    iv = secrets.token_bytes(KEY_LEN)
    enc = Cipher(algorithms.AES(channel_key), modes.CBC(iv)).encryptor()
    return iv + enc.update(session_key) + enc.finalize()


class Connection:
    def __init__(self, server, sock, addr):
        self.server = server
        self.sock = sock
        self.addr = addr
        self.key = None
        self.buffer = bytearray()
        self.closed = False
        self.idle = threading.Event()  # set while waiting for the next message
        self.write_lock = threading.Lock()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def alive(self):
        return not self.closed and not self.server.stopping

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def write(self, data, plan):
        """Writes data, cut, stalled or broken off as the fault plan says."""
        with self.write_lock:
            if plan is None:
                self.sock.sendall(data)
                return True
            n = len(data)
            cuts = sorted({fault_offset(o, n) for o in plan.split} | {0, n})
            if plan.trickle_ms:
                cuts = list(range(n + 1))
            cuts = [c for c in cuts if 0 <= c <= n]
            stop = n if plan.close_at is None else max(0, min(n, fault_offset(plan.close_at, n)))
            stall_at = fault_offset(plan.stall_at, n)
            stalls = plan.stall_ms or plan.stall_hold
            if stalls and stall_at not in cuts:
                cuts = sorted(set(cuts) | {stall_at})
            for a, b in zip(cuts, cuts[1:]):
                if a >= stop:
                    break
                if plan.stall_hold and a == stall_at:
                    self.server.faults.set_hold(self.server.name, True)
                    self.server.faults.wait_while_held(self.server.name, self.alive)
                    if not self.alive():
                        return False
                elif plan.stall_ms and a == stall_at:
                    time.sleep(plan.stall_ms / 1000.0)
                elif a > 0 and plan.trickle_ms:
                    if not self.alive():
                        return False
                    time.sleep(plan.trickle_ms / 1000.0)
                elif a > 0 and plan.gap_ms:
                    time.sleep(plan.gap_ms / 1000.0)
                self.sock.sendall(data[a:min(b, stop)])
            if stop < n:
                self.close()
                return False
            return True

    def read_exact(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(RECV_SIZE)
            if not chunk:
                return None
            self.buffer += chunk
        data = bytes(self.buffer[:n])
        del self.buffer[:n]
        return data

    def handshake(self):
        self.server.journal.count(self.server.name, "connections")
        key = new_session_key()
        plan = self.server.faults.take(self.server.name, "handshake")
        if not self.write(make_challenge(self.server.channel_key, key), plan):
            return False
        self.sock.settimeout(HANDSHAKE_TIMEOUT)
        answer = self.read_exact(KEY_LEN)
        self.sock.settimeout(None)
        if answer != key:
            self.server.journal.count(self.server.name, "bad_handshakes")
            return False
        self.key = key
        self.server.journal.count(self.server.name, "handshakes")
        return True

    def read_message(self):
        """The next message up to its session key, or None when the peer closed."""
        start = 0
        self.idle.set()
        while True:
            at = self.buffer.find(self.key, start)
            if at >= 0:
                self.idle.clear()
                message = bytes(self.buffer[:at])
                del self.buffer[:at + KEY_LEN]
                return message
            start = max(0, len(self.buffer) - KEY_LEN + 1)
            chunk = self.sock.recv(RECV_SIZE)
            if not chunk:
                return None
            self.buffer += chunk

    def messages(self):
        """Every message as text, until the peer closes."""
        while True:
            message = self.read_message()
            if message is None:
                return
            yield message.decode("latin-1")

    def send_frame(self, payload, shape=None):
        """Writes one frame; a plan set by a test comes before the sender's own shape."""
        plan = self.server.faults.take(self.server.name, "frame") or shape
        return self.write(payload + self.key, plan)


def fault_offset(value, length):
    """An offset into a frame of `length` bytes; negative ones count from its end."""
    value = int(value)
    return length + value if value < 0 else value


class ChannelServer:
    """Accepts connections on 127.0.0.1 and runs `serve(conn)` on a thread for each."""

    def __init__(self, name, port, channel_key, journal, faults, serve):
        self.name = name
        self.channel_key = channel_key
        self.journal = journal
        self.faults = faults
        self.serve = serve
        self.stopping = False
        self.paused = False
        self.connections = []
        self.lock = threading.Lock()
        self.listener = ports.listening(port)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self._accept_loop, name=name + "-accept", daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopping = True
        self.pause()
        self.listener.close()

    def pause(self):
        """As a server that was stopped: connections are refused and the open ones end. The
        port stays this endpoint's (core/ports.py), so resume cannot fail."""
        with self.lock:
            if self.paused:
                return
            self.paused = True
        # The waiting accept returns; a close alone would leave it blocked.
        ports.pause(self.listener)
        if self.thread.ident is not None:
            self.thread.join(5)
        for conn in self.live():
            conn.close()

    def resume(self):
        with self.lock:
            if not self.paused:
                return
            self.paused = False
        ports.resume(self.listener)
        self.thread = threading.Thread(target=self._accept_loop, name=self.name + "-accept", daemon=True)
        self.thread.start()

    def live(self):
        with self.lock:
            self.connections = [c for c in self.connections if not c.closed]
            return list(self.connections)

    def close_idle(self, bound_s=1.0):
        """Closes the connections that wait for a message; one still answering gets
        up to bound_s to finish its answer first."""
        closed = 0
        for conn in self.live():
            if conn.idle.wait(bound_s):
                conn.close()
                closed += 1
        return closed

    def _accept_loop(self):
        while not self.stopping:
            try:
                sock, addr = self.listener.accept()
            except OSError:
                return
            if self.faults.take_refuse(self.name):
                # Counted first: the client may report its failure as soon as the reset lands.
                self.journal.count(self.name, "refused")
                # Reset at once: the client sees its connection fail.
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                sock.close()
                continue
            conn = Connection(self, sock, addr)
            with self.lock:
                self.connections.append(conn)
            threading.Thread(target=self._run, args=(conn,), name=self.name + "-conn", daemon=True).start()

    def _run(self, conn):
        try:
            if conn.handshake():
                self.serve(conn)
        except OSError:
            pass
        finally:
            conn.close()
