"""The map block format: a block model (layers of element entries of shapes) to payload
bytes and to the stored record, and the model a parser must read back from them.

Shapes (tuples):
  ("polygon", points)                                   type 1, points are (x, y) steps 0-255
  ("polyline", points)                                  type 11 (one type byte per entry)
  ("label", x, y, kind, text_scale, text)               type 21, anchor in signed steps
  ("label_lines", x, y, kind, text_scale, texts)        type 25
  ("along", kind, text_scale, text, points)             type 26, points in signed steps
  ("mark", x, y, icon_scale, kind, text_scale, position, texts)   type 34, anchor 0-255
"""

import struct

TYPE_OF = {"polygon": 1, "polyline": 11, "label": 21, "label_lines": 25, "along": 26, "mark": 34}
HEADER_SIZE = 14
MAX_POOL_BYTES = 32766


class Entry:
    def __init__(self, code, shapes=None):
        self.code = code
        self.shapes = shapes if shapes is not None else []


class Layer:
    def __init__(self, disp, entries=None):
        self.disp = disp
        self.entries = entries if entries is not None else []


class TextPool:
    def __init__(self):
        self.data = bytearray()
        self.offsets = {}

    def add(self, text):
        if text not in self.offsets:
            raw = text.encode("utf-8")
            if len(raw) > 255 or len(self.data) + len(raw) + 1 > MAX_POOL_BYTES:
                raise ValueError("text does not fit the block's text pool")
            self.offsets[text] = len(self.data) // 2
            self.data += raw
            if len(self.data) % 2:
                self.data.append(0)
        return self.offsets[text], len(text.encode("utf-8"))


def texts_of(shape):
    kind = shape[0]
    if kind in ("label", "along"):
        return [shape[5] if kind == "label" else shape[3]]
    if kind in ("label_lines", "mark"):
        return list(shape[5] if kind == "label_lines" else shape[7])
    return []


def _shape_bytes(shape, pool):
    kind = shape[0]
    out = bytearray()
    if kind == "polygon":
        pts = shape[1]
        out += bytes([1, len(pts)])
        for x, y in pts:
            out += bytes([x, y])
    elif kind == "polyline":
        pts = shape[1]
        out += bytes([len(pts), 0])
        for x, y in pts:
            out += bytes([x, y])
    elif kind == "label":
        _, x, y, k, scale, text = shape
        off, n = pool.add(text)
        out += struct.pack(">BhhHBHBB", 21, x, y, k, scale, off, n, 0)
    elif kind == "label_lines":
        _, x, y, k, scale, texts = shape
        out += struct.pack(">BhhHBBB", 25, x, y, k, scale, 0, len(texts))
        for t in texts:
            off, n = pool.add(t)
            out += struct.pack(">HBB", off, n, 0)
    elif kind == "along":
        _, k, scale, text, pts = shape
        off, n = pool.add(text)
        out += struct.pack(">BHBHBBB", 26, k, scale, off, n, 0, len(pts))
        for x, y in pts:
            out += struct.pack(">hh", x, y)
    elif kind == "mark":
        _, x, y, icon_scale, k, scale, position, texts = shape
        out += struct.pack(">BBBBHBBB", 34, x, y, icon_scale, k, scale, position, len(texts))
        for t in texts:
            off, n = pool.add(t)
            out += struct.pack(">HBB", off, n, 0)
    else:
        raise ValueError(kind)
    return out


def _entry_bytes(entry, pool):
    if entry.shapes and entry.shapes[0][0] == "polyline":
        body = bytearray([11])
        for shape in entry.shapes:
            assert shape[0] == "polyline"
            body += _shape_bytes(shape, pool)
    else:
        body = bytearray()
        for shape in entry.shapes:
            body += _shape_bytes(shape, pool)
    if len(body) % 2:
        body.append(0)
    return body


def encode_payload(layers):
    """The payload of a block; empty bytes for a block without layers."""
    if not layers:
        return b""
    pool = TextPool()
    bodies = [[_entry_bytes(e, pool) for e in layer.entries] for layer in layers]
    table_size = 1 + 5 * len(layers) + (1 if len(layers) % 2 == 0 else 0)
    pool_size = 2 + len(pool.data)
    offset = table_size + pool_size
    layer_blobs = []
    layer_table = bytearray([len(layers)])
    for layer, entry_bodies in zip(layers, bodies):
        m = len(layer.entries)
        element_table_size = 1 + 5 * m + (1 if m % 2 == 0 else 0) + 2
        shapes_at = offset + element_table_size
        table = bytearray([m])
        for entry, body in zip(layer.entries, entry_bodies):
            table += struct.pack(">BHH", entry.code, shapes_at // 2, len(entry.shapes))
            shapes_at += len(body)
        if m % 2 == 0:
            table.append(0)
        table += b"\0\0"
        blob = table + b"".join(entry_bodies)
        layer_table += struct.pack(">HHB", offset // 2, len(blob) // 2, layer.disp)
        layer_blobs.append(blob)
        offset += len(blob)
    if len(layers) % 2 == 0:
        layer_table.append(0)
    payload = bytes(layer_table) + struct.pack(">H", len(pool.data) // 2) + bytes(pool.data) + b"".join(layer_blobs)
    assert len(payload) % 2 == 0
    if len(payload) // 2 > 0xFFFF:
        raise ValueError("block payload too long")
    return payload


def record(level, x, y, payload, data_type=0):
    """The stored record: the server's 13-byte block entry after the byte 0x01."""
    return struct.pack(">BBBIIHB", 1, ord(str(data_type)), level, x, y, len(payload) // 2, 0) + payload


def fold_full_width(text):
    """What the parser makes of the texts of labels, along-line texts and marks."""
    out = []
    for ch in text:
        cp = ord(ch)
        if cp == 0x3000:
            cp = 0x20
        elif 0xFF01 <= cp <= 0xFF5E:
            cp -= 0xFEE0
        out.append(chr(cp))
    return "".join(out)


def expected_model(level, x, y, layers):
    """The parse a reader must produce: per layer its display level, its area and line
    entries in order (polygons without their closing point) and its point records."""
    out = {"level": level, "x": x, "y": y, "layers": []}
    for layer in layers:
        elements, points = [], []
        for entry in layer.entries:
            if not entry.shapes:
                continue
            kind = entry.shapes[0][0]
            if kind == "polyline":
                elements.append({"kind": "polyline", "code": entry.code,
                                 "shapes": [{"x": [p[0] for p in s[1]], "y": [p[1] for p in s[1]]}
                                            for s in entry.shapes if len(s[1]) >= 2]})
            elif kind == "polygon":
                elements.append({"kind": "polygon", "code": entry.code,
                                 "shapes": [{"x": [p[0] for p in s[1]], "y": [p[1] for p in s[1]]}
                                            for s in entry.shapes]})
            else:
                points.append([_expected_point(s) for s in entry.shapes])
        out["layers"].append({"disp": layer.disp, "elements": elements, "points": points})
    return out


def _expected_point(shape):
    kind = shape[0]
    rec = {"iconScale": 0, "lineCnt": 0, "position": 0, "shapFlag": 0}
    if kind == "label":
        _, x, y, k, scale, text = shape
        rec.update(x=[x], y=[y], kind=k, txtScale=scale, texts=[fold_full_width(text)])
    elif kind == "label_lines":
        _, x, y, k, scale, texts = shape
        rec.update(x=[x], y=[y], kind=k, txtScale=scale, texts=list(texts), lineCnt=len(texts))
    elif kind == "along":
        _, k, scale, text, pts = shape
        rec.update(x=[p[0] for p in pts], y=[p[1] for p in pts], kind=k, txtScale=scale,
                   texts=[fold_full_width(text)], shapFlag=26)
    else:
        _, x, y, icon_scale, k, scale, position, texts = shape
        rec.update(x=[x], y=[y], kind=k, txtScale=scale, iconScale=icon_scale, lineCnt=len(texts),
                   position=position & 7, texts=[fold_full_width(t) for t in texts])
    return rec
