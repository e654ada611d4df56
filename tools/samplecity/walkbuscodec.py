"""The walk and bus route replies, byte for byte, and the model a client makes of them.

Both replies are little-endian and share their head: return code (u8), destination
address and destination name (u16 length and UTF-8 each), route count (u8). A route is a
link count (u8) and its links, each a type letter (u8) and a body:

  walk link ('W' or 'V'): step count (u16); per step longitude, latitude (i32 each),
      direction, guide code (u8 each), text (u16 length and UTF-8); length in metres and
      time in seconds (i32 each); shape start and end (i32 pairs), delta count (i32) and
      the deltas (i16 pairs in units of 32); the name (s8 length and UTF-8).
  bus link (any other letter, bus replies only): line id (u8 length and UTF-8), stop
      count (u8), step count (u16), line name (u16 length and UTF-8), length and time
      (i32 each), the stops (id as u8 length and UTF-8, name as u16 length and UTF-8,
      longitude, latitude as i32), the steps, the shape as above, and no name.

In a walk reply any other letter stands alone: nothing follows it.

encode_walk()/encode_bus() write a Reply; expected_walk()/expected_bus() give, as plain
data for tests, the model the client's parsers must build from it.
"""

import struct

WALK_LETTERS = (ord("W"), ord("V"))
NAMED_BUS_LETTERS = (ord("B"), ord("M"), ord("U"))
STEP_WALK = ord("W")
STEP_LAST = ord("E")
DELTA_UNIT = 32
MAX_DELTA = 32767 * DELTA_UNIT
NAME_MAX = 127  # the walk link's name length is one signed byte


class Step:
    def __init__(self, pos, direct, guide, text):
        self.pos = pos  # (lon, lat) in map units
        self.direct = direct
        self.guide = guide
        self.text = text


class Shape:
    """A shape as the reply carries it: start, end and the deltas between them."""

    def __init__(self, start, end, deltas, count_override=None):
        self.start = start
        self.end = end
        self.deltas = deltas  # [(dlon, dlat)] in units of 32
        self.count_override = count_override  # a delta count written instead of len(deltas)

    @classmethod
    def of(cls, points):
        """The shape of a polyline in map units: the inner points as deltas from the one
        before, each rounded to whole units of 32 from the rounded one before it, so that
        the decoded points are the ones the truth holds."""
        out = [points[0]]
        for q in points[1:]:
            p = out[-1]
            n = max(1, -(-max(abs(q[0] - p[0]), abs(q[1] - p[1])) // MAX_DELTA))
            for i in range(1, n):
                out.append((int(round(p[0] + (q[0] - p[0]) * i / n)), int(round(p[1] + (q[1] - p[1]) * i / n))))
            out.append(q)
        deltas = []
        x, y = out[0]
        for q in out[1:-1]:
            dx = int(round((q[0] - x) / DELTA_UNIT))
            dy = int(round((q[1] - y) / DELTA_UNIT))
            deltas.append((dx, dy))
            x += dx * DELTA_UNIT
            y += dy * DELTA_UNIT
        return cls(tuple(out[0]), tuple(out[-1]), deltas)

    def points(self):
        """The client's points: start, one per delta, end (D + 2; just the two ends for a
        delta count of 0 or less)."""
        pts = [list(self.start)]
        x, y = self.start
        count = len(self.deltas) if self.count_override is None else self.count_override
        if count > 0:
            for dx, dy in self.deltas:
                x += DELTA_UNIT * dx
                y += DELTA_UNIT * dy
                pts.append([x, y])
        pts.append(list(self.end))
        return pts


class WalkLink:
    def __init__(self, steps, length, time, shape, name="", letter="W"):
        self.letter = letter
        self.steps = steps
        self.length = length
        self.time = time
        self.shape = shape
        self.name = name


class Stop:
    def __init__(self, stop_id, name, pos):
        self.id = stop_id
        self.name = name
        self.pos = pos


class BusLink:
    def __init__(self, letter, line_id, name, length, time, stops, steps, shape):
        self.letter = letter
        self.line_id = line_id
        self.name = name
        self.length = length
        self.time = time
        self.stops = stops
        self.steps = steps
        self.shape = shape


class Other:
    """A link letter that a walk reply carries without a body."""

    def __init__(self, letter):
        self.letter = letter


class Reply:
    def __init__(self, code=0, address="", name="", routes=None):
        self.code = code
        self.address = address
        self.name = name
        self.routes = routes or []  # each a list of links
        self.route_count_override = None


# ---- encoding ------------------------------------------------------------------------
def _utf8(text, most=None):
    raw = (text or "").encode("utf-8")
    if most is not None and len(raw) > most:
        n = most
        while n > 0 and (raw[n] & 0xC0) == 0x80:
            n -= 1
        raw = raw[:n]
    return raw


def _text16(out, text):
    raw = _utf8(text, 0xFFFF)
    out += struct.pack("<H", len(raw)) + raw


def _steps(out, steps):
    for s in steps:
        out += struct.pack("<iiBB", s.pos[0], s.pos[1], s.direct, s.guide)
        _text16(out, s.text)


def _shape(out, shape):
    count = len(shape.deltas) if shape.count_override is None else shape.count_override
    out += struct.pack("<iiiii", shape.start[0], shape.start[1], shape.end[0], shape.end[1], count)
    for dx, dy in shape.deltas if count > 0 else []:
        out += struct.pack("<hh", dx, dy)


def _walk_link(out, link):
    out += struct.pack("<BH", ord(link.letter), len(link.steps))
    _steps(out, link.steps)
    out += struct.pack("<ii", link.length, link.time)
    _shape(out, link.shape)
    raw = _utf8(link.name, NAME_MAX)
    out += struct.pack("<b", len(raw)) + raw


def _bus_link(out, link):
    line_id = _utf8(link.line_id, 0xFF)
    name = _utf8(link.name, 0xFFFF)
    out += struct.pack("<BB", ord(link.letter), len(line_id)) + line_id
    out += struct.pack("<BHH", len(link.stops), len(link.steps), len(name)) + name
    out += struct.pack("<ii", link.length, link.time)
    for stop in link.stops:
        raw = _utf8(stop.id, 0xFF)
        out += struct.pack("<B", len(raw)) + raw
        _text16(out, stop.name)
        out += struct.pack("<ii", stop.pos[0], stop.pos[1])
    _steps(out, link.steps)
    _shape(out, link.shape)


def _encode(reply, bus):
    out = bytearray(struct.pack("<B", reply.code))
    if reply.code != 0:
        return bytes(out)
    _text16(out, reply.address)
    _text16(out, reply.name)
    count = len(reply.routes) if reply.route_count_override is None else reply.route_count_override
    out += struct.pack("<B", count)
    for links in reply.routes:
        out += struct.pack("<B", len(links))
        for link in links:
            if isinstance(link, WalkLink):
                _walk_link(out, link)
            elif isinstance(link, BusLink):
                if not bus:
                    raise ValueError("a walk reply carries no bus links")
                _bus_link(out, link)
            else:
                out += struct.pack("<B", ord(link.letter))
    return bytes(out)


def encode_walk(reply):
    return _encode(reply, False)


def encode_bus(reply):
    return _encode(reply, True)


# ---- what the client makes of it ------------------------------------------------------
def minutes(seconds):
    """Whole minutes of a route's seconds; anything within a minute of 0 counts as one."""
    if -59 <= seconds <= 59:
        seconds = 61
    return int(seconds / 60)


def _step(s, kind):
    return {"type": kind, "pos": list(s.pos), "direct": s.direct, "guide": s.guide, "text": s.text}


def _head(reply):
    return {"returnCode": reply.code, "address": reply.address, "name": reply.name}


def expected_walk(reply):
    out = _head(reply)
    out["routes"] = []
    if reply.code != 0:
        return out
    for links in reply.routes:
        steps, shapes, length, time = [], [], 0, 0
        for link in links:
            if not isinstance(link, WalkLink):
                continue
            steps += [_step(s, STEP_WALK) for s in link.steps]
            shapes.append(link.shape.points())
            length += link.length
            time += link.time
        out["routes"].append({"childCnt": len(steps), "walkDistance": length, "totalPlayTime": minutes(time),
                              "steps": steps, "shapes": shapes})
    return out


def line_name(name):
    return name.split("(", 1)[0]


def expected_bus(reply):
    out = _head(reply)
    out["routes"] = []
    if reply.code != 0:
        return out
    for links in reply.routes:
        steps, stops, bus_shapes, walk_shapes = [], {}, [], None
        names, walk, time = [], 0, 0
        for link in links:
            time += link.time
            if isinstance(link, WalkLink):
                walk += link.length
                steps += [_step(s, STEP_WALK) for s in link.steps]
                pts = link.shape.points()
                if walk_shapes is None:
                    walk_shapes = [pts]
                elif walk_shapes[-1][-1] == pts[0]:
                    walk_shapes[-1] += pts[1:]
                else:
                    walk_shapes.append(pts)
                continue
            if ord(link.letter) in NAMED_BUS_LETTERS and line_name(link.name):
                names.append(line_name(link.name))
            stops[str(len(steps))] = [{"id": s.id, "name": s.name, "pos": list(s.pos)} for s in link.stops]
            steps += [_step(s, ord(link.letter)) for s in link.steps]
            bus_shapes.append(link.shape.points())
        if steps:
            steps[-1]["type"] = STEP_LAST
        notes = {}
        if bus_shapes:
            notes["0"] = bus_shapes
        if walk_shapes is not None:
            notes["2"] = walk_shapes
        out["routes"].append({"childCnt": len(steps), "walkDistance": walk, "totalPlayTime": minutes(time),
                              "name": " > ".join(names), "steps": steps, "stops": stops, "notes": notes})
    return out
