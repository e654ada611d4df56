"""The drive route reply, byte for byte, and the route model a client makes of it.

A Reply holds the reply's records with their values as they go on the wire (distances in
5-metre units where the format says so, shape deltas already divided by their
multiplier), and texts as strings: the text table is made when the reply is encoded, so
every text is stored once and referred to by index. encode() writes the little-endian
reply; expected() gives, as plain data for tests, the model the client's parser must
build from it.

Layout: return code (i16), first-part size, whole size (u32 each), header length (u8),
text table size, summary size, two stored sizes (u32 each); the text table (u16 count, each
text a u8 length and UTF-8 bytes); the summary; the guide-point head (i32 count, u16 shape
multiplier); the guide-point records. The first part ends after the records of the first
`first_part` guide points, on a record boundary.

A text reference is one byte in a table of at most 256 texts and two bytes in a larger
one; 255 and 65535 mean no text, so index 255 is never given to a text that is referred to.
"""

import struct

HEADER_SIZE = 27
NO_TEXT_NARROW = 0xFF
NO_TEXT_WIDE = 0xFFFF
DETAIL_TEXT_BUFFER = 128
FILLED_TEXT_MAX = 255

MARK_VOICE = 0x80
MARK_DETAIL = 0x40
MARK_BROADEN = 0x20
MARK_PANEL = 0x10
MARK_ROAD = 0x08

CAMERA_VOICE_TYPES = set(range(1, 9)) | {11, 13, 15}


class RawRef:
    """A text reference written as the given number, whatever the table holds."""

    def __init__(self, value):
        self.value = value


# ---- records --------------------------------------------------------------------------
class SimpleList:
    def __init__(self, scale, precision, first, deltas):
        self.scale = scale
        self.precision = precision
        self.first = first  # (lon, lat)
        self.deltas = deltas  # [(dlon, dlat)] in units of precision; None for a negative count
        self.count_override = None  # a delta count written instead of len(deltas)


class Summary:
    def __init__(self):
        self.unnamed = None
        self.dest_name = None
        self.start_voice = None
        self.dest_voice = None
        self.arrive_dist = 0
        self.total_len = 0
        self.cost_time = 0
        self.range = (0, 0, 0, 0)  # corner A lon, lat; corner B lon, lat
        self.simple_lists = []
        self.summary_text = None
        self.trailer = b"\x00\x00"


class Voice:
    def __init__(self, type_, guide5, forward, pieces, camera=None):
        self.type = type_
        self.guide5 = guide5
        self.forward = forward
        self.camera = camera  # (to_guide5, cancel5, limit) for camera kinds
        self.pieces = pieces  # texts (or RawRefs) joined into the prompt


class Detail:
    def __init__(self, pieces, header=0, end=0, reserved=0):
        self.pieces = pieces
        self.header = header
        self.end = end
        self.reserved = reserved


class BroadenMap:
    def __init__(self, type_, guide5, cancel5, pos, half_w16, half_h16, links, exits=None, spare=b""):
        self.type = type_
        self.guide5 = guide5
        self.cancel5 = cancel5  # signed
        self.pos = pos
        self.half_w16 = half_w16
        self.half_h16 = half_h16
        self.links = links  # [[(dx32, dy32)]]
        self.exits = exits  # (sequence, [(dx32, dy32)]) when the type has 0x02
        self.spare = spare


class PanelEntry:
    def __init__(self, code, guide5, cancel5, pieces):
        self.code = code
        self.guide5 = guide5
        self.cancel5 = cancel5
        self.pieces = pieces


class WarnIcon:
    def __init__(self, type_, guide5, cancel5, pos):
        self.type = type_
        self.guide5 = guide5
        self.cancel5 = cancel5
        self.pos = pos


class GuidePoint:
    def __init__(self):
        self.present = True
        self.lead = 0  # the two bytes before the presence field
        self.road_len = 0
        self.time = 0
        self.road_kind = 0
        self.first = (0, 0)
        self.deltas = []  # [(dlon, dlat)] in units of the reply's shape multiplier
        self.voices = None
        self.detail = None
        self.broaden = None
        self.panel = None
        self.road = None  # (current name, next name, attribute word)
        self.related = []
        self.icons = []

    def mark(self):
        m = len(self.related)
        if self.voices is not None:
            m |= MARK_VOICE
        if self.detail is not None:
            m |= MARK_DETAIL
        if self.broaden is not None:
            m |= MARK_BROADEN
        if self.panel is not None:
            m |= MARK_PANEL
        if self.road is not None:
            m |= MARK_ROAD
        return m


class Reply:
    def __init__(self):
        self.code = 0
        self.summary = Summary()
        self.precision = 1
        self.points = []
        self.first_part = None  # guide-point records in the first part; None: all
        self.announced = None  # a guide-point count written instead of len(points)
        self.table_size = None  # pad the text table to this many texts
        self.fillers_first = False  # padding texts go before the route's own
        self.condition = 1
        self.name = ""


# ---- text table -----------------------------------------------------------------------
def _pieces_of(reply):
    """Every text a reply refers to, in the order they first appear."""
    s = reply.summary
    out = [s.unnamed, s.dest_name, s.start_voice, s.dest_voice, s.summary_text]
    for p in reply.points:
        for v in p.voices or ():
            out += v.pieces
        if p.detail:
            out += p.detail.pieces
        for e in p.panel or ():
            out += e.pieces
        if p.road:
            out += [p.road[0], p.road[1]]
    return [t for t in out if isinstance(t, str)]


def text_table(reply):
    """The texts in table order and the index of each text referred to."""
    own = []
    seen = set()
    for t in _pieces_of(reply):
        if t not in seen:
            seen.add(t)
            own.append(t)
    total = max(reply.table_size or 0, len(own) + (1 if len(own) >= 255 else 0))
    # Index 255 is never given to a text that is referred to.
    slots = [k for k in range(total) if k != 255]
    own_slots = slots[len(slots) - len(own):] if reply.fillers_first else slots[:len(own)]
    texts = [None] * total
    for text, k in zip(own, own_slots):
        texts[k] = text
    filler = 0
    for k in range(total):
        if texts[k] is None:
            texts[k] = "填充%d" % filler
            filler += 1
    index = {t: k for k, t in enumerate(texts) if t in seen and k not in (255, 65535)}
    return texts, index


class _Writer:
    def __init__(self, wide, index):
        self.buf = bytearray()
        self.wide = wide
        self.index = index

    def pack(self, fmt, *values):
        self.buf += struct.pack("<" + fmt, *values)

    def ref(self, text):
        if isinstance(text, RawRef):
            value = text.value
        elif text is None:
            value = NO_TEXT_WIDE if self.wide else NO_TEXT_NARROW
        else:
            value = self.index[text]
        self.pack("H" if self.wide else "B", value)


def _encode_simple(w, lst):
    w.pack("IHii", lst.scale, lst.precision, lst.first[0], lst.first[1])
    if lst.deltas is None:
        w.pack("i", lst.count_override if lst.count_override is not None else -1)
        return
    w.pack("i", len(lst.deltas) if lst.count_override is None else lst.count_override)
    for dx, dy in lst.deltas:
        w.pack("hh", dx, dy)


def _encode_point(w, p):
    if not p.present:
        w.pack("HH", p.lead, 0)
        return
    w.pack("HHBIHBii", p.lead, 1, p.mark(), p.road_len, p.time, p.road_kind, p.first[0], p.first[1])
    w.pack("H", len(p.deltas))
    for dx, dy in p.deltas:
        w.pack("hh", dx, dy)
    if p.voices is not None:
        w.pack("B", len(p.voices))
        for v in p.voices:
            w.pack("BHB", v.type, v.guide5, v.forward)
            if v.type in CAMERA_VOICE_TYPES:
                w.pack("HBB", *v.camera)
            w.pack("B", len(v.pieces))
            for t in v.pieces:
                w.ref(t)
    if p.detail is not None:
        d = p.detail
        w.pack("BBBH", len(d.pieces), d.header, d.end, d.reserved)
        for t in d.pieces:
            w.ref(t)
    if p.broaden is not None:
        b = p.broaden
        body = _Writer(w.wide, w.index)
        body.pack("BHhiiHHB", b.type, b.guide5, b.cancel5, b.pos[0], b.pos[1], b.half_w16, b.half_h16, len(b.links))
        for link in b.links:
            body.pack("H", len(link))
            for dx, dy in link:
                body.pack("hh", dx, dy)
        if b.type & 0x02:
            sequence, exits = b.exits
            body.pack("BB", len(exits), sequence)
            for dx, dy in exits:
                body.pack("hh", dx, dy)
        body.buf += b.spare
        w.pack("H", len(body.buf) + 2)
        w.buf += body.buf
    if p.panel is not None:
        w.pack("B", len(p.panel))
        for e in p.panel:
            w.pack("HHBB", e.guide5, e.cancel5, e.code, len(e.pieces))
            for t in e.pieces:
                w.ref(t)
    if p.road is not None:
        w.ref(p.road[0])
        w.ref(p.road[1])
        w.pack("H", p.road[2])
    for offset in p.related:
        w.pack("B", offset)
    w.pack("B", len(p.icons))
    for icon in p.icons:
        w.pack("HHBii", icon.guide5, icon.cancel5, icon.type, icon.pos[0], icon.pos[1])


def encode(reply):
    """The reply's bytes."""
    return _encode(reply)[0]


def layout(reply):
    """Offsets of the reply's parts: the text table, the summary, the guide-point head and
    every guide-point record."""
    return _encode(reply)[1]


def _encode(reply):
    if reply.code != 0:
        return struct.pack("<h", reply.code), {}
    texts, index = text_table(reply)
    wide = len(texts) > 256
    table = _Writer(wide, index)
    table.pack("H", len(texts))
    for t in texts:
        raw = t.encode("utf-8")
        if len(raw) > 255:
            raise ValueError("text longer than 255 bytes: %r" % t)
        table.pack("B", len(raw))
        table.buf += raw
    s = reply.summary
    summary = _Writer(wide, index)
    for t in (s.unnamed, s.dest_name, s.start_voice, s.dest_voice):
        summary.ref(t)
    summary.pack("HII", s.arrive_dist, s.total_len, s.cost_time)
    summary.pack("iiii", *s.range)
    summary.pack("B", len(s.simple_lists))
    for lst in s.simple_lists:
        _encode_simple(summary, lst)
    summary.ref(s.summary_text)
    summary.buf += s.trailer
    points = _Writer(wide, index)
    points.pack("iH", len(reply.points) if reply.announced is None else reply.announced, reply.precision)
    first_part = len(reply.points) if reply.first_part is None else reply.first_part
    mid_in_points = None
    record_offsets = []
    for k, p in enumerate(reply.points):
        if k == first_part:
            mid_in_points = len(points.buf)
        record_offsets.append(len(points.buf))
        _encode_point(points, p)
    if mid_in_points is None:
        mid_in_points = len(points.buf)
    body_start = HEADER_SIZE + len(table.buf) + len(summary.buf)
    mid = body_start + mid_in_points
    total = body_start + len(points.buf)
    header = struct.pack("<hIIBIIII", 0, mid, total, HEADER_SIZE, len(table.buf), len(summary.buf),
                         mid - body_start, total - mid)
    offsets = {"textTable": HEADER_SIZE, "summary": HEADER_SIZE + len(table.buf), "guideHead": body_start,
               "records": [body_start + o for o in record_offsets]}
    return header + bytes(table.buf) + bytes(summary.buf) + bytes(points.buf), offsets


# ---- what the client makes of it ------------------------------------------------------
def format_distance_metric(a):
    """The route-detail distance text ("*" of step texts)."""
    if a < 1000:
        if a < 10:
            v = 10
        elif a < 100:
            v = a // 10 * 10
        elif a < 300:
            v = a // 20 * 20
        elif a < 500:
            v = a // 50 * 50
        else:
            v = a // 100 * 100
        return "%dm" % v
    if a < 10000:
        r = a // 100 * 100
        if r % 1000:
            return "%.1fkm" % (r / 1000.0)
        return "%dkm" % (a // 1000)
    return "%dkm" % (9999 if a + 500 > 9999999 else (a + 500) // 1000)


def _cut_utf8(text, max_bytes):
    raw = text.encode("utf-8")
    if len(raw) <= max_bytes:
        return text
    n = max_bytes
    while n > 0 and (raw[n] & 0xC0) == 0x80:
        n -= 1
    return raw[:n].decode("utf-8")


def _resolve(piece, texts, index):
    if isinstance(piece, RawRef):
        v = piece.value
        return "" if v in (255, 65535) or v >= len(texts) else texts[v]
    if piece is None:
        return ""
    return texts[index[piece]] if piece in index else ""


def _join(pieces, texts, index):
    return "".join(_resolve(p, texts, index) for p in pieces)


def _decode_shape(first, deltas, precision):
    nodes = [list(first)]
    x, y = first
    for dx, dy in deltas:
        x += precision * dx
        y += precision * dy
        nodes.append([x, y])
    return nodes


def expected(reply):
    """The model the parser must build, as plain data (see the route parser's tests)."""
    if reply.code != 0:
        return {"returnCode": reply.code, "route": False}
    data = encode(reply)
    mid, total = struct.unpack_from("<II", data, 2)
    texts, index = text_table(reply)
    s = reply.summary
    simple = []
    for lst in s.simple_lists:
        if lst.deltas is None:
            nodes = []
        else:
            nodes = [list(lst.first)]
            x, y = lst.first
            for dx, dy in lst.deltas:
                x += lst.precision * dx
                y += lst.precision * dy
                if dx or dy:
                    nodes.append([x, y])
        simple.append({"scale": lst.scale, "nodes": nodes})
    guides = []
    dist = time = 0
    node_count = 0
    first_part = len(reply.points) if reply.first_part is None else reply.first_part
    handed_over = 0
    for k, p in enumerate(reply.points):
        if not p.present:
            continue
        if k < first_part:
            handed_over += 1
        dist += p.road_len
        time += p.time
        nodes = _decode_shape(p.first, p.deltas, reply.precision)
        node_count += len(nodes)
        g = {"mark": p.mark(), "roadLen": p.road_len, "time": p.time, "roadKind": p.road_kind,
             "toStartDist": dist, "toStartTime": time, "nodes": nodes,
             "pos": nodes[-1] if len(nodes) > 1 else [0, 0],
             "relevance": [len(guides) + o for o in p.related], "voices": None, "detail": None,
             "broaden": None, "panel": None, "road": None, "icons": [], "guideCode": 0}
        if p.voices is not None:
            voices = [{"type": v.type, "guideDist": v.guide5 * 5, "forward": v.forward,
                       "toGuide": v.camera[0] * 5 if v.type in CAMERA_VOICE_TYPES else 0,
                       "cancel": v.camera[1] * 5 if v.type in CAMERA_VOICE_TYPES else 0,
                       "limit": v.camera[2] if v.type in CAMERA_VOICE_TYPES else 0,
                       "text": _join(v.pieces, texts, index)} for v in p.voices]
            for j in range(len(voices) - 2, -1, -1):
                if voices[j + 1]["guideDist"] > voices[j]["guideDist"]:
                    voices[j], voices[j + 1] = voices[j + 1], voices[j]
            g["voices"] = voices
        if p.detail is not None:
            text = _join(p.detail.pieces, texts, index).replace("*", format_distance_metric(p.road_len))
            g["detail"] = {"text": _cut_utf8(text, min(FILLED_TEXT_MAX, DETAIL_TEXT_BUFFER - 1)),
                           "header": p.detail.header, "end": p.detail.end, "reserved": p.detail.reserved}
        if p.broaden is not None:
            b = p.broaden
            cx, cy = b.pos
            g["broaden"] = {
                "type": b.type, "guideDist": b.guide5 * 5, "cancelDist": b.cancel5 * 5, "pos": list(b.pos),
                "range": [cx - b.half_w16 * 16, cy - b.half_h16 * 16, cx + b.half_w16 * 16, cy + b.half_h16 * 16],
                "links": [[[cx + 32 * dx, cy + 32 * dy] for dx, dy in link] for link in b.links],
                "exitSequence": b.exits[0] if b.type & 0x02 else 0,
                "exits": [[cx + 32 * dx, cy + 32 * dy] for dx, dy in b.exits[1]] if b.type & 0x02 else []}
        if p.panel is not None:
            g["panel"] = [{"code": e.code, "guideDist": e.guide5 * 5, "cancelDist": e.cancel5 * 5,
                           "text": _join(e.pieces, texts, index)} for e in p.panel]
            codes = [e.code for e in p.panel if not (231 <= e.code <= 248 or e.code in (253, 254))]
            g["guideCode"] = codes[0] if codes else 0
        if p.road is not None:
            g["road"] = {"cur": _resolve(p.road[0], texts, index), "next": _resolve(p.road[1], texts, index),
                         "attr": p.road[2]}
        g["icons"] = [{"type": i.type, "guideDist": i.guide5 * 5, "cancelDist": i.cancel5 * 5, "pos": list(i.pos)}
                      for i in p.icons]
        guides.append(g)
    wide = len(texts) > 256
    raw_summary = s.summary_text.value if isinstance(s.summary_text, RawRef) else (
        index[s.summary_text] if isinstance(s.summary_text, str) else (0xFFFF if wide else 0xFF))
    return {
        "name": reply.name, "condition": reply.condition, "returnCode": 0, "route": True,
        "midSize": mid, "allSize": total, "textCount": len(texts), "wideReferences": wide,
        "guidePosCnt": len(reply.points) if reply.announced is None else reply.announced,
        "precision": reply.precision, "firstPartGuides": handed_over,
        "summary": {"destName": _resolve(s.dest_name, texts, index), "startVoice": _resolve(s.start_voice, texts, index),
                    "destVoice": _resolve(s.dest_voice, texts, index), "arriveDist": s.arrive_dist,
                    "totalLen": s.total_len, "costTime": s.cost_time, "range": list(s.range),
                    "simpleListCnt": len(s.simple_lists), "summaryIndex": raw_summary},
        "simpleLists": simple, "nodeCount": node_count, "guides": guides, "layout": layout(reply),
    }
