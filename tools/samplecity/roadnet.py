"""Road-network blocks of the sample city, made from the links of the world model.

The grid: a block spans 72000 units of longitude (from 20 degrees east) and 48000 of
latitude. Every link is split where it crosses a block border; the piece in each block
becomes one link record there, and the border point a node that both blocks list with
the pieces of either side. A node lists every piece that ends at it, of its own block
(neighbour code 0) and of the neighbours (codes 1-8). Shape points are bytes 0-255
across the block; all numbers big-endian. Body layout (offsets count from the entry
header, 11 bytes before the body):

  11  u32 first road id      15  u16 link count L     17  u16 node count N   19  u8 0
  20  L link records of 11 bytes: u16 shape offset, u16 start-node offset, u16 end-node
      offset, u32 attribute (bits 22-24 construction, 25-29 form of way, 30 one way),
      u8 second attribute (bits 4-7 road class)
      N node records: i16 attribute, u8 links, u8 dummy links, u8 rules, then 4 bytes per
      link (0, neighbour code, i16 road index), 4 per dummy link, 2 per rule
      L shape records: u16 point count, then x, y bytes per point
"""

import json
import math
import os
import struct

import geo
import mapview

ORIGIN_LON = 184320000
BLOCK_W = 72000
BLOCK_H = 48000
HEADER = 11
FIRST_LINK = 20

# Neighbour codes by (column - own column, row - own row).
CODES = {(0, 0): 0, (0, 1): 1, (1, 1): 2, (1, 0): 3, (1, -1): 4, (0, -1): 5, (-1, -1): 6, (-1, 0): 7,
         (-1, 1): 8}

CONSTRUCT_BITS = {0: 0, 1: 1 << 22, 2: 1 << 23, 3: 1 << 24}
NODE_TOLL = 1  # node attribute of a toll gate


def block_of(lon, lat):
    return int((lon - ORIGIN_LON) // BLOCK_W), int(lat // BLOCK_H)


def block_left_bottom(x, y):
    return ORIGIN_LON + x * BLOCK_W, y * BLOCK_H


def unit_point(lon, lat, block):
    left, bottom = block_left_bottom(*block)
    ux = int(math.floor((lon - left) * 255.0 / BLOCK_W + 0.5))
    uy = int(math.floor((lat - bottom) * 255.0 / BLOCK_H + 0.5))
    return min(max(ux, 0), 255), min(max(uy, 0), 255)


def _metres(a, b):
    return math.hypot((b[0] - a[0]) / geo.LON_UNITS_PER_METRE, (b[1] - a[1]) / geo.LAT_UNITS_PER_METRE)


def _refine(points):
    """The polyline with a point added wherever it crosses a block border."""
    out = [tuple(points[0])]
    for a, b in zip(points, points[1:]):
        cuts = []
        for axis, origin, size in ((0, ORIGIN_LON, BLOCK_W), (1, 0, BLOCK_H)):
            lo, hi = sorted((a[axis], b[axis]))
            k = (lo - origin) // size + 1
            while origin + k * size < hi:
                border = origin + k * size
                if lo < border:
                    t = (border - a[axis]) / (b[axis] - a[axis])
                    other = a[1 - axis] + (b[1 - axis] - a[1 - axis]) * t
                    p = [0, 0]
                    p[axis] = border
                    p[1 - axis] = int(math.floor(other + 0.5))
                    cuts.append((t, tuple(p)))
                k += 1
        for _, p in sorted(cuts):
            if p != out[-1]:
                out.append(p)
        if tuple(b) != out[-1]:
            out.append(tuple(b))
    return out


def _pieces(link, start, end):
    """[(block, points, start distance, end distance)] of one link, points snapped to its
    nodes at both ends."""
    pts = [list(p) for p in link["points"]]
    pts[0], pts[-1] = list(start), list(end)
    refined = _refine(pts)
    pieces, run = [], 0.0
    current, block, begin = [refined[0]], None, 0.0
    for a, b in zip(refined, refined[1:]):
        mid = ((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0)
        here = block_of(*mid)
        if block is not None and here != block:
            pieces.append((block, current, begin, run))
            current, begin = [a], run
        block = here
        current.append(b)
        run += _metres(a, b)
    if block is None:  # a link of one point
        block = block_of(*refined[0])
        current.append(refined[0])
    pieces.append((block, current, begin, run))
    return pieces


def _attributes(link):
    attr = CONSTRUCT_BITS.get(link["construct"], 0) | ((link["fow"] & 0x1F) << 25)
    if link["oneway"]:
        attr |= 1 << 30
    return attr, (link["class"] & 0x0F) << 4


class Piece:
    def __init__(self, link, seq, block, points, s0, s1, start_key, end_key):
        self.link = link
        self.seq = seq
        self.block = block
        self.points = points
        self.s0, self.s1 = s0, s1
        self.start_key, self.end_key = start_key, end_key
        self.index = -1
        self.road_id = 0

    def units(self):
        out = []
        for p in self.points:
            q = unit_point(p[0], p[1], self.block)
            if not out or q != out[-1]:
                out.append(q)
        if len(out) == 1:
            out.append(out[0])
        return out


def build(model):
    """(bodies by block, index) for every block that the city's links touch, with a ring
    of blocks without roads round them."""
    nodes = {n["id"]: n for n in model["nodes"]}
    pieces = []
    for link in model["links"]:
        start, end = nodes[link["from"]]["pos"], nodes[link["to"]]["pos"]
        parts = _pieces(link, start, end)
        for seq, (block, pts, s0, s1) in enumerate(parts):
            skey = ("n", link["from"]) if seq == 0 else ("b",) + tuple(pts[0])
            ekey = ("n", link["to"]) if seq == len(parts) - 1 else ("b",) + tuple(pts[-1])
            pieces.append(Piece(link, seq, block, pts, s0, s1, skey, ekey))

    by_block = {}
    for p in pieces:
        by_block.setdefault(p.block, []).append(p)
    xs = [b[0] for b in by_block]
    ys = [b[1] for b in by_block]
    blocks = [(x, y) for x in range(min(xs) - 1, max(xs) + 2) for y in range(min(ys) - 1, max(ys) + 2)]
    at_node = {}
    for p in pieces:
        for key in (p.start_key, p.end_key):
            at_node.setdefault(key, []).append(p)
    node_kind = {("n", n["id"]): n.get("kind") for n in model["nodes"]}

    next_id = 1
    for block in blocks:
        own = sorted(by_block.get(block, []), key=lambda p: (p.link["id"], p.seq))
        by_block[block] = own
        for i, p in enumerate(own):
            p.index = i
            p.road_id = next_id + i
        next_id += len(own)

    bodies = {}
    for block in blocks:
        bodies[block] = _encode(block, by_block[block], at_node, node_kind)
    return bodies, by_block


def _encode(block, links, at_node, node_kind):
    if not links:
        return b""
    keys = []
    for p in links:
        for key in (p.start_key, p.end_key):
            if key not in keys:
                keys.append(key)
    node_bytes = []
    for key in keys:
        entries = []
        for p in sorted(at_node[key], key=lambda q: (q.block, q.index)):
            code = CODES.get((p.block[0] - block[0], p.block[1] - block[1]))
            if code is None:
                raise ValueError("node %r joins a block that is no neighbour" % (key,))
            entry = (code, p.index)
            if entry not in entries:  # a loop link ends twice at one node
                entries.append(entry)
        toll = node_kind.get(key) == "toll"
        attr = NODE_TOLL if toll else 0
        # A toll gate carries a dummy link and a rule, which readers pass over.
        dummies, rules = (1, 1) if toll else (0, 0)
        rec = struct.pack(">hBBB", attr, len(entries), dummies, rules)
        rec += b"".join(struct.pack(">BBh", 0, code, index) for code, index in entries)
        rec += b"\0\0\0\0" * dummies + b"\0\0" * rules
        node_bytes.append(rec)
    node_at, at = {}, FIRST_LINK + 11 * len(links)
    for key, rec in zip(keys, node_bytes):
        node_at[key] = at
        at += len(rec)
    shapes, shape_at = [], []
    for p in links:
        pts = p.units()
        shape_at.append(at)
        rec = struct.pack(">H", len(pts)) + b"".join(struct.pack(">BB", x, y) for x, y in pts)
        shapes.append(rec)
        at += len(rec)
    if at > 0xFFFF:
        raise ValueError("block %r is too large" % (block,))
    head = struct.pack(">IHHB", links[0].road_id, len(links), len(keys), 0)
    recs = b""
    for p, shape in zip(links, shape_at):
        attr, attr2 = _attributes(p.link)
        recs += struct.pack(">HHHIB", shape, node_at[p.start_key], node_at[p.end_key], attr, attr2)
    return head + recs + b"".join(node_bytes) + b"".join(shapes)


def entry(x, y, body):
    """One block entry of a reply: a spare byte, column, row, entry length, body."""
    return struct.pack(">BIIH", 0, x, y, HEADER + len(body)) + body


def write(out, model):
    bodies, by_block = build(model)
    mapview.write_tmap(os.path.join(out, "roadnet"), [("%d.%d" % b, body) for b, body in sorted(bodies.items())])
    index = {
        "grid": {"origin_lon": ORIGIN_LON, "block_width": BLOCK_W, "block_height": BLOCK_H},
        "blocks": [{"x": b[0], "y": b[1], "size": len(bodies[b]),
                    "first_road": by_block[b][0].road_id if by_block[b] else 0,
                    "links": [p.link["id"] for p in by_block[b]]} for b in sorted(bodies)],
        "pieces": [{"link": p.link["id"], "seq": p.seq, "x": p.block[0], "y": p.block[1], "index": p.index,
                    "road": p.road_id, "from": round(p.s0, 2), "to": round(p.s1, 2)}
                   for b in sorted(by_block) for p in by_block[b]],
    }
    with open(os.path.join(out, "roadnet.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, separators=(",", ":"))
    corpus = os.path.join(out, "roadnet_corpus")
    os.makedirs(corpus, exist_ok=True)
    for name in os.listdir(corpus):
        os.remove(os.path.join(corpus, name))
    for b in _corpus_blocks(bodies, by_block):
        with open(os.path.join(corpus, "%d_%d.body" % b), "wb") as f:
            f.write(bodies[b])
    return bodies


def _corpus_blocks(bodies, by_block):
    """The largest block, the smallest with roads, one without, and one whose nodes join
    neighbours in each direction."""
    full = [b for b in bodies if bodies[b]]
    chosen = [max(full, key=lambda b: len(bodies[b])), min(full, key=lambda b: len(bodies[b]))]
    chosen += [b for b in sorted(bodies) if not bodies[b]][:1]
    chosen.append(sorted(full)[len(full) // 2])
    return list(dict.fromkeys(chosen))
