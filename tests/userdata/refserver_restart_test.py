"""A session's web endpoints stopped and started again, as the sync cases stop their server:
while stopped a connection is refused, as by a server that is down, and the port stays the
session's, so that a start never fails for a port somebody took meanwhile; however many
sockets and connections around it want a port then."""

import errno
import os
import shutil
import socket
import ssl
import tempfile
import threading
import unittest

from refserver_state_test import Server

CYCLES = 30


def connect(port):
    """None when the connection was made, else the errno that refused it."""
    try:
        socket.create_connection(("127.0.0.1", port), timeout=10).close()
        return None
    except OSError as e:
        return e.errno


def status(port, tls=None):
    """The status line's code of a GET /, over TLS with `tls` a context."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    if tls:
        sock = tls.wrap_socket(sock, server_hostname="127.0.0.1")
    with sock:
        sock.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        return int(sock.makefile("rb").readline().split()[1])


class Competition:
    """Other processes' traffic on loopback: listeners on port 0 and client connections,
    which each take a port of the ephemeral range, many at a time, until stopped."""

    def __init__(self, port):
        self.port, self.done, self.taken = port, threading.Event(), []
        self.threads = [threading.Thread(target=self.run, daemon=True) for _ in range(4)]

    def run(self):
        while not self.done.is_set():
            held = []
            try:
                for _ in range(50):
                    listener = socket.socket()
                    listener.bind(("127.0.0.1", 0))
                    listener.listen(1)
                    held.append(listener)
                    client = socket.create_connection(listener.getsockname())
                    held.append(client)
                    for s in (listener, client):
                        if s.getsockname()[1] == self.port:
                            self.taken.append(s.getsockname())
            except OSError:
                pass  # out of ports or files for a moment: the point is the pressure
            for s in held:
                s.close()

    def __enter__(self):
        for t in self.threads:
            t.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        for t in self.threads:
            t.join()


class StoppedServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="refserver-restart-")
        cls.server = Server(os.path.join(cls.folder, "server"), None)
        cls.session = cls.server.command(cmd="session")
        cls.ports = cls.session["ports"]
        cls.tls = ssl.create_default_context(cafile=os.path.join(cls.folder, "server", "ca.pem"))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def switch(self, on):
        answer = self.server.command(cmd="server", on=on, session=self.session["session"])
        self.assertTrue(answer.get("ok"), answer)

    def test_a_stopped_endpoint_refuses_and_keeps_its_port_through_many_restarts(self):
        http, https = self.ports["http"], self.ports["https"]
        with Competition(http) as others:
            for cycle in range(CYCLES):
                self.switch(False)
                for port in (http, https):
                    self.assertEqual(connect(port), errno.ECONNREFUSED, "cycle %d, port %d" % (cycle, port))
                    with socket.socket() as thief:
                        with self.assertRaises(OSError) as taken:
                            thief.bind(("127.0.0.1", port))
                        self.assertEqual(taken.exception.errno, errno.EADDRINUSE)
                self.switch(True)
                self.assertEqual(status(http), 404, "cycle %d" % cycle)
                self.assertEqual(status(https, self.tls), 404, "cycle %d" % cycle)
        self.assertEqual(others.taken, [], "a port of the stopped endpoint went to another socket")

    def test_a_stop_ends_the_connections_kept_alive(self):
        kept = socket.create_connection(("127.0.0.1", self.ports["http"]), timeout=10)
        with kept:
            kept.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            reply = kept.makefile("rb")
            self.assertIn(b" 404 ", reply.readline())
            self.switch(False)
            # The first answer's remains, then the end (a time-out fails the case).
            try:
                while kept.recv(65536):
                    pass
            except ConnectionResetError:
                pass
        self.switch(True)


if __name__ == "__main__":
    unittest.main()
