"""Registries of socket-channel services (by 8-digit code) and HTTP routes.

A service module in services/ registers itself:

    from core.registry import service, Reply

    @service("10080001")
    def region_codes(request):
        return Reply(body=..., compress="gzip")

and an HTTP route the same way with @route("POST", r"/account/login").
"""

import gzip
import importlib
import pkgutil
import re
import urllib.parse
import zlib

from core.faults import FaultPlan

HEADER_LEN = 12  # length, status and compression flag before the body

_services = {}
_routes = []


class Reply:
    """A reply of the request channel: body bytes, a 3-digit status, and the
    compression of the body on the wire ("none", "gzip" or "zlib").

    `write`, when given, shapes how the frame goes out, with the options of a fault
    plan (split, gap_ms, close_at, stall_at, stall_ms) whose offsets count into the
    body (not negative); a plan set through the control interface still comes first.

    `tally`, when given, is what the reply delivers for the journal's counts by kind:
    {"kind": name, "blocks": [block names]}."""

    def __init__(self, body=b"", status=200, compress="none", write=None, tally=None):
        self.body = body if isinstance(body, bytes) else str(body).encode("utf-8")
        self.status = status
        self.compress = compress
        self.write = write
        self.tally = tally

    def write_plan(self):
        if not self.write:
            return None
        shifted = dict(self.write)
        for name in ("close_at", "stall_at"):
            if shifted.get(name) is not None:
                shifted[name] = HEADER_LEN + int(shifted[name])
        shifted["split"] = [HEADER_LEN + int(o) for o in shifted.get("split", [])]
        return FaultPlan(shifted)

    def wire(self):
        if self.compress == "gzip":
            body, flag = gzip.compress(self.body, mtime=0), b"Y"
        elif self.compress == "zlib":
            body, flag = zlib.compress(self.body), b"y"
        else:
            body, flag = self.body, b"N"
        header = b"%08d%03d" % (len(body) % 100000000, self.status % 1000) + flag
        return header + body


class Request:
    """One service-request text: the code and what follows it."""

    def __init__(self, text, context):
        self.text = text
        self.code = text[:8]
        self.rest = text[8:]
        self.context = context
        head, sep, tail = self.rest.partition("?")
        self.path = [p for p in head.split("/") if p] if (sep or "/" in head) else []
        self.query = _parse_query(tail if sep else head)

    def service_key_ok(self):
        key = self.context.service_key
        return self.query.get("key") == key or (self.path and self.path[0] == key) or self.rest.startswith(key)


def _parse_query(text):
    values = {}
    for pair in text.split("&"):
        if "=" in pair:
            name, _, value = pair.partition("=")
            values[name] = urllib.parse.unquote_plus(value)
    return values


class HttpRequest:
    def __init__(self, method, path, query, headers, body, context, match):
        self.method = method
        self.path = path
        self.query = query
        self.headers = headers
        self.body = body
        self.context = context
        self.match = match


class HttpReply:
    """An HTTP reply; `fault` shapes how it goes out: "drop" (the connection closes
    before any reply), "delay" (the reply waits `delay_ms`), "cut" (the connection closes
    after `at` bytes of the body, half of it by default, the header announcing it whole)."""

    def __init__(self, body=b"", status=200, content_type="application/json", fault=None):
        self.body = body if isinstance(body, bytes) else str(body).encode("utf-8")
        self.status = status
        self.content_type = content_type
        self.fault = fault or {}


def fault_write(fault, body, split=()):
    """The write options of a reply for the faults every service knows, given as the
    service's options: "drop" (the connection closes before the reply), "delay" (the
    reply waits `delay_ms`) and "cut" (the connection closes after `at` bytes of the
    body, half of it by default). Other faults leave the reply whole."""
    kind = fault.get("fault") if fault else None
    # Offsets count into the body; -HEADER_LEN is the first byte of the frame.
    write = {"split": list(split), "gap_ms": 0}
    if kind == "drop":
        write["close_at"] = -HEADER_LEN
    elif kind == "delay":
        write.update(stall_at=-HEADER_LEN, stall_ms=int(fault.get("delay_ms", 1000)))
    elif kind == "cut":
        write["close_at"] = max(1, int(fault.get("at", len(body) // 2)))
    return write


def fault_answer(fault, answer):
    """Applies the faults of a JSON answer that services share to the dict: "message" (its
    "message" becomes `message`), "omit" (key `key` left out) and "set" (key `key` set to
    `value`)."""
    kind = fault.get("fault") if fault else None
    if kind == "message":
        answer["message"] = fault.get("message", 1)
    elif kind == "omit":
        answer.pop(fault.get("key", ""), None)
    elif kind == "set":
        answer[fault.get("key", "")] = fault.get("value")
    return answer


def service(code):
    if not re.fullmatch(r"\d{8}", code):
        raise ValueError("service codes are 8 decimal digits: %r" % code)

    def register(fn):
        if code in _services:
            raise ValueError("service %s registered twice" % code)
        _services[code] = fn
        return fn
    return register


def route(methods, pattern):
    methods = {methods} if isinstance(methods, str) else set(methods)
    compiled = re.compile(pattern)

    def register(fn):
        _routes.append((methods, compiled, fn))
        return fn
    return register


def dispatch_service(request):
    fn = _services.get(request.code)
    if fn is None:
        return Reply(status=404)
    return fn(request)


def dispatch_route(method, path):
    for methods, pattern, fn in _routes:
        m = pattern.fullmatch(path)
        if m and ("*" in methods or method in methods):
            return fn, m
    return None, None


def load_services(folder):
    """Imports every module of the services folder once."""
    for info in pkgutil.iter_modules([folder]):
        importlib.import_module("services." + info.name)


def service_codes():
    return sorted(_services)

