"""The bus search replies, byte for byte. All numbers are little-endian.

Head (7 bytes): status (u8: 0 records follow, 1 nothing found), record count (u16),
total matches (i32). Then, for stop searches, stop records: id (u32), name (s8 length
and UTF-8), lines text (u16 length and UTF-8), longitude, latitude (i32 each); for line
searches, line records (33 bytes and the name): kind (u8), type (i8), id (u32),
direction (i8), length (i32), name length (s8), stop count (u16), first and last
departure (5 bytes each), running time, interval, full fare, starting fare (i16 each),
card flag (u8), the name; for a line's detail one line record, then the first shape
point (i32 pair), the count of further points (u16) and their steps from the point
before (i16 pairs in units of 32), then per stop its id (u32), name (s8 length and
UTF-8) and position (i32 pair).
"""

import struct

STATUS_FOUND = 0
STATUS_NOTHING = 1
NAME_MAX = 127  # a name's length is one signed byte
LINES_MAX = 65535
DELTA_UNIT = 32


def _cut(text, most):
    """UTF-8 bytes of the text, cut to at most `most` bytes on a whole character."""
    raw = text.encode("utf-8")
    if len(raw) <= most:
        return raw
    raw = raw[:most]
    while raw and (raw[-1] & 0xC0) == 0x80:
        raw = raw[:-1]
    if raw and raw[-1] >= 0xC0:
        raw = raw[:-1]
    return raw


def _name(text):
    raw = _cut(text, NAME_MAX)
    return struct.pack("<b", len(raw)) + raw


def head(status, count, total):
    return struct.pack("<BHi", status, count, total)


def nothing():
    return head(STATUS_NOTHING, 0, 0)


def stop_record(stop):
    lines = _cut(stop["lines"], LINES_MAX)
    return (struct.pack("<I", stop["id"]) + _name(stop["name"]) + struct.pack("<H", len(lines)) + lines +
            struct.pack("<ii", stop["lon"], stop["lat"]))


def line_record(line):
    name = _cut(line["name"], NAME_MAX)
    fixed = struct.pack("<Bb I b i b H", line["kind"], line["type"], line["id"], line["direction"], line["length"],
                        len(name), len(line["stops"]))
    times = line["first"].encode("ascii")[:5].ljust(5, b" ") + line["last"].encode("ascii")[:5].ljust(5, b" ")
    money = struct.pack("<hhhhB", line["minutes"], line["interval"], line["full_price"], line["start_price"],
                        1 if line["card"] else 0)
    return fixed + times + money + name


def shape_bytes(shape):
    """The first point, the count of further points and their steps in units of 32."""
    out = struct.pack("<iiH", shape[0][0], shape[0][1], len(shape) - 1)
    for a, b in zip(shape, shape[1:]):
        out += struct.pack("<hh", (b[0] - a[0]) // DELTA_UNIT, (b[1] - a[1]) // DELTA_UNIT)
    return out


def detail_stop_record(stop):
    return struct.pack("<I", stop["id"]) + _name(stop["name"]) + struct.pack("<ii", stop["lon"], stop["lat"])


def encode_stops(stops, total):
    if not stops or not total:
        return nothing()
    return head(STATUS_FOUND, len(stops), total) + b"".join(stop_record(s) for s in stops)


def encode_lines(lines, total):
    if not lines or not total:
        return nothing()
    return head(STATUS_FOUND, len(lines), total) + b"".join(line_record(l) for l in lines)


def encode_detail(line, stops_by_id):
    """One line with its shape and its stops in order."""
    if line is None:
        return nothing()
    body = line_record(line) + shape_bytes(line["shape"])
    body += b"".join(detail_stop_record(stops_by_id[s]) for s in line["stops"])
    return head(STATUS_FOUND, 1, 1) + body
