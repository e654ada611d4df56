"""The server's own diagnostic services, used by the channel's tests and the demo.

They are not services of the client: "99000001" answers a generated body of a
chosen size and compression, "99000002" echoes the request text, and the HTTP
path /echo answers the request it was sent.
"""

import json

from core.registry import HttpReply, Reply, route, service

_bodies = {}


def pattern(size):
    """Deterministic bytes that compress to about three quarters of their size."""
    body = _bodies.get(size)
    if body is None:
        out = bytearray(size)
        x = 1
        for i in range(size):
            x = (x * 1103515245 + 12345) & 0x7FFFFFFF
            out[i] = 32 + ((x >> 16) & 0x3F)
        body = bytes(out)
        if len(_bodies) < 16:
            _bodies[size] = body
    return body


@service("99000001")
def sized_body(request):
    size = int(request.query.get("size", "0"))
    if size < 0 or size > 64 * 1024 * 1024:
        return Reply(status=400)
    return Reply(body=pattern(size), status=int(request.query.get("status", "200")),
                 compress=request.query.get("compress", "none"))


@service("99000002")
def echo(request):
    return Reply(body=request.text.encode("latin-1"))


@route("*", r"/echo")
def http_echo(request):
    answer = {
        "method": request.method,
        "query": request.query,
        "content_type": request.headers.get("Content-Type", ""),
        "body": request.body.decode("utf-8", "replace"),
    }
    status = int(request.query.get("status", "200"))
    return HttpReply(json.dumps(answer).encode("utf-8"), status=status)
