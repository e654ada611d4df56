"""The HTTP and HTTPS endpoint; paths are served by the routes of the registry."""

import http.server
import socket
import ssl
import threading
import time
import urllib.parse

from core import ports, registry


def make_handler(context, journal, name, connections):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            super().setup()
            with connections.lock:
                connections.open.add(self.connection)

        def finish(self):
            with connections.lock:
                connections.open.discard(self.connection)
            super().finish()

        def log_message(self, fmt, *args):
            pass

        def _serve(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            url = urllib.parse.urlsplit(self.path)
            query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
            journal.add_message(name, "%s %s" % (self.command, self.path))
            if context.faults is not None:
                # As on the channels: the control command "hold" keeps the answer back.
                journal.count(name, "held")
                context.faults.wait_while_held(name, lambda: True)
                journal.count(name, "held", -1)
            fn, match = registry.dispatch_route(self.command, url.path)
            if fn is None:
                reply = registry.HttpReply(b"not found", status=404, content_type="text/plain")
            else:
                reply = fn(registry.HttpRequest(self.command, url.path, query, dict(self.headers.items()),
                                                body, context, match))
            kind = reply.fault.get("fault")
            if kind == "delay":
                time.sleep(int(reply.fault.get("delay_ms", 1000)) / 1000.0)
            if kind == "drop":
                self.close_connection = True
                return
            body = reply.body
            if kind == "cut":
                body = body[:max(0, int(reply.fault.get("at", len(body) // 2)))]
                self.close_connection = True
            self.send_response(reply.status)
            self.send_header("Content-Type", reply.content_type)
            self.send_header("Content-Length", str(len(reply.body)))
            self.end_headers()
            self.wfile.write(body)

        do_GET = do_POST = do_PUT = do_DELETE = _serve

    return Handler


class _Connections:
    """The connections a server has open, so that a stop ends the kept-alive ones too."""

    def __init__(self):
        self.lock = threading.Lock()
        self.open = set()


class WebServer:
    """Stops and starts again on the socket it keeps, so its port is never let go (core/ports.py)."""

    def __init__(self, name, port, context, journal, cert=None, key=None):
        self.name = name
        self.connections = _Connections()
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                                     make_handler(context, journal, name, self.connections),
                                                     bind_and_activate=False)
        self.httpd.daemon_threads = True
        self.httpd.socket.close()  # the one it made, unbound: it listens on a socket of ours
        sock = ports.bound(port)
        if cert:
            tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            tls.load_cert_chain(cert, key)
            # The TLS handshake runs on the request thread, so a stalled client cannot block accepting.
            sock = tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        self.httpd.socket = sock
        self.httpd.server_address = sock.getsockname()
        self.port = self.httpd.server_address[1]
        self.httpd.server_name, self.httpd.server_port = "127.0.0.1", self.port
        self.thread = None

    def start(self):
        ports.resume(self.httpd.socket)
        self.thread = threading.Thread(target=self.httpd.serve_forever, name=self.name, daemon=True)
        self.thread.start()

    def stop(self):
        """As a server process that ends: new connections are refused and the kept-alive ones end."""
        if self.thread is None:
            return
        ports.pause(self.httpd.socket)
        self.httpd.shutdown()
        self.thread.join()
        self.thread = None
        with self.connections.lock:
            left = list(self.connections.open)
        for conn in left:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def close(self):
        """The end of its session: the port goes back."""
        self.stop()
        self.httpd.server_close()
