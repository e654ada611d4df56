"""Drive routes ("10040001") planned on the sample city's world model.

The request text is checked exactly: it must be the text the client builds from the
values it names, in order, each percent-encoded the client's way (letters, digits,
"-", "." and "_" kept, a space as "+", any other byte as "%" and two upper-case hex
digits):

  start_x=X&start_y=Y&goal_x=X&goal_y=Y&condition=C[&ufodir=D][&dest=NAME]
  &reroute=R&eeye_type=1&key=KEY&vercode=98

with C 1 to 3 (fastest, shortest, alternative), D 1 to 65535 (the vehicle's direction:
the route leaves the start that way where the road allows), R 0 or 1 and KEY the
configured service key. Anything else is answered with status 400. The start may be
anywhere: a reroute starts where the vehicle is.

The reply is the route maker's (tools/samplecity/routeguide.py). It goes out in pieces:
the first write holds the frame header and the route reply's 27-byte header (never
fewer than 29 bytes, which the client needs to see a body in its first piece), the
next ends at the end of the reply's first part, the rest follows.

Options for tests and benchmarks, set with the control command "service" (code
"10040001") for the next `count` requests:
  {"no_route": true, "no_route_code": n}     the reply carries only the code n (default 1)
  {"no_route_conditions": [c, ...]}          these conditions find no route
  {"first_part_metres": m}                   where the reply's first part ends (default 5000)
  {"vias": [[x, y], ...]}                    the route passes these points (map units)
  {"pause_ms": n}                            the server pauses n ms after the first part
  {"hold_rest": true}                        after the first part the channel is held (control
                                             "hold") until the test releases it
  {"piece_bytes": n, "gap_ms": g}            the rest goes out in pieces of n bytes, g ms apart
  {"drop_in_rest": true}                     the connection closes halfway through the
                                             reply's second part (or its only part)
  {"cut_rest": true}                         the reply ends, as any reply does, halfway
                                             through its second part
  {"drop_after": n}                          the connection closes after n body bytes
                                             (-12 to 0: inside or right after the frame header)
"""

import functools
import os
import re
import struct
import sys
import threading

from core.registry import HEADER_LEN, Reply, service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import routeguide  # noqa: E402
import routes  # noqa: E402

CODE = "10040001"
ROUTE_HEADER = 27
FIRST_WRITE_BODY = 17  # with the 12-byte frame header, the client's 29 bytes
# The client holds back the last bytes it received until more come, as they may be the
# session key that ends the reply; a pause after the first part leaves them after it.
KEY_HOLD = 16
TEXT = re.compile(
    r"start_x=(-?\d+)&start_y=(-?\d+)&goal_x=(-?\d+)&goal_y=(-?\d+)&condition=(\d+)"
    r"(?:&ufodir=(\d+))?(?:&dest=([^&]*))?&reroute=(\d+)&eeye_type=1&key=([^&]*)&vercode=98")
SAFE = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._"

_lock = threading.Lock()
_networks = {}


def encode(value):
    """Percent-encoding as the client does it."""
    data = value.encode("utf-8") if isinstance(value, str) else value
    out = []
    for b in data:
        if b in SAFE:
            out.append(chr(b))
        elif b == 0x20:
            out.append("+")
        else:
            out.append("%%%02X" % b)
    return "".join(out)


def decode(text):
    """The bytes of a percent-encoded value, or None when it is not well formed."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "%":
            digits = text[i + 1:i + 3]
            if len(digits) != 2 or not all(d in "0123456789ABCDEFabcdef" for d in digits):
                return None
            out.append(int(digits, 16))
            i += 3
        else:
            out += b" " if c == "+" else c.encode("utf-8")
            i += 1
    return bytes(out)


def parse_request(rest, service_key):
    """The request's values as a dict, or None when the text is not exactly what the
    client builds."""
    m = TEXT.fullmatch(rest)
    if not m:
        return None
    sx, sy, gx, gy, condition, ufodir, dest, reroute, key = m.groups()
    values = {"start": (int(sx), int(sy)), "dest": (int(gx), int(gy)), "condition": int(condition),
              "ufodir": int(ufodir) if ufodir is not None else None, "reroute": int(reroute),
              "name": None}
    if not 1 <= values["condition"] <= 3 or values["reroute"] not in (0, 1):
        return None
    if values["ufodir"] is not None and not 0 < values["ufodir"] <= 0xFFFF:
        return None
    if decode(key) != service_key.encode("utf-8"):
        return None
    if dest is not None:
        raw = decode(dest)
        try:
            values["name"] = raw.decode("utf-8") if raw is not None else None
        except UnicodeDecodeError:
            return None
        if values["name"] is None:
            return None
    return values if canonical(values, service_key) == rest else None


def canonical(v, service_key):
    text = "start_x=%d&start_y=%d&goal_x=%d&goal_y=%d&condition=%d" % (v["start"] + v["dest"] + (v["condition"],))
    if v["ufodir"] is not None:
        text += "&ufodir=%d" % v["ufodir"]
    if v["name"] is not None:
        text += "&dest=" + encode(v["name"])
    return text + "&reroute=%d&eeye_type=1&key=%s&vercode=98" % (v["reroute"], encode(service_key))


def network(context):
    folder = context.data_dir or os.environ.get("PELLOX_SAMPLECITY", "")
    path = os.path.join(folder, "world.json")
    with _lock:
        net = _networks.get(path)
        if net is None and os.path.isfile(path):
            net = routes.RoadNetwork.load(path)
            _networks[path] = net
        return net


def write_plan(body, options):
    """How the reply goes out: pieces as the module's docstring says."""
    cuts = set()
    if len(body) > ROUTE_HEADER:
        cuts.add(max(ROUTE_HEADER, FIRST_WRITE_BODY))
    mid = struct.unpack_from("<I", body, 2)[0] if len(body) >= ROUTE_HEADER else len(body)
    first_part_end = min(mid + KEY_HOLD, len(body))
    if FIRST_WRITE_BODY <= mid < len(body):
        cuts.add(first_part_end)
    piece = int(options.get("piece_bytes", 0))
    if piece > 0:
        cuts.update(range(mid + piece, len(body), piece))
    write = {"split": sorted(cuts), "gap_ms": int(options.get("gap_ms", 0))}
    if options.get("pause_ms") and mid < len(body):
        write.update(stall_at=first_part_end, stall_ms=int(options["pause_ms"]))
    if options.get("hold_rest") and mid < len(body):
        write.update(stall_at=first_part_end, stall_hold=True)
    if options.get("drop_in_rest"):
        start = first_part_end if mid < len(body) else 0
        write["close_at"] = start + (len(body) - start) // 2
    elif options.get("drop_after") is not None:
        write["close_at"] = max(-HEADER_LEN, int(options["drop_after"]))
    return write


@functools.lru_cache(maxsize=64)
def _planned(net, start, dest, condition, ufodir, vias, first_part_metres, code):
    """The maker's reply; it is the same for the same request, so repeats are not planned again."""
    return routeguide.drive_reply(net, start, dest, condition, ufodir, vias=list(vias),
                                  first_part_metres=first_part_metres, no_route_code=code)


@service(CODE)
def drive_route(request):
    values = parse_request(request.rest, request.context.service_key)
    if values is None:
        return Reply(status=400)
    net = network(request.context)
    if net is None:
        return Reply(status=503)
    faults = request.context.faults
    options = (faults.take_service(CODE) if faults else None) or {}
    code = int(options.get("no_route_code", 1))
    if options.get("no_route") or values["condition"] in options.get("no_route_conditions", []):
        body = routeguide.rc.encode(routeguide.no_route_reply(code))
    else:
        body = _planned(net, values["start"], values["dest"], values["condition"], values["ufodir"],
                        tuple(tuple(p) for p in options.get("vias", [])),
                        float(options.get("first_part_metres", routeguide.FIRST_PART_METRES)), code)
    plan = write_plan(body, options)
    if options.get("cut_rest") and len(body) >= ROUTE_HEADER:
        mid = struct.unpack_from("<I", body, 2)[0]
        body = body[:mid + (len(body) - mid) // 2]
    return Reply(body=body, write=plan)
