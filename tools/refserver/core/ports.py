"""Listening sockets that keep their port for as long as the server runs.

A port picked free comes from the kernel's ephemeral range. Let go, it is anybody's: a
client connection of another test gets it as its source port, another server gets it
from its own port 0, and binding it again fails. So no endpoint here ever lets its port
go before the end: a stopped endpoint stops listening on the socket it keeps bound.
Connections to it are then refused, as they are by a server that is down, and starting
it again is a listen on the same socket, which nothing else can have taken meanwhile.

Linux keeps a stopped listener's port only when the port was asked for by number (a port
the kernel picked is given back with the listen), so a free port is taken in two steps: a
first socket is given it, then the listener binds it by number beside that first socket,
which never listens and is closed at once.
"""

import socket

BACKLOG = 64


def _socket():
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # Both sockets of a free port share it for a moment; neither listens while they do.
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    return sock


def bound(port=0, host="127.0.0.1"):
    """A socket bound to `port` on `host` (0: a free one), not yet listening."""
    sock = _socket()
    try:
        if port:
            sock.bind((host, port))
            return sock
        scout = _socket()
        try:
            scout.bind((host, 0))
            sock.bind((host, scout.getsockname()[1]))
        finally:
            scout.close()
        return sock
    except OSError:
        sock.close()
        raise


def listening(port=0, host="127.0.0.1"):
    sock = bound(port, host)
    sock.listen(BACKLOG)
    return sock


def pause(sock):
    """No more connections (they are refused; those waiting to be accepted are reset),
    the port kept. An accept waiting on the socket returns with an error."""
    try:
        sock.shutdown(socket.SHUT_RD)
    except OSError:
        pass  # not listening: already paused


def resume(sock):
    sock.listen(BACKLOG)
