"""Camera blocks of the sample city, made from the cameras of the world model.

The grid: a block spans 1152000 units of longitude (7.5 arc-minutes, from 20 degrees
east) and 768000 of latitude (5 arc-minutes). A block is, big-endian:

  u32 column, u32 row, u16 camera count n, then n records of 14 bytes:
  i32 longitude, i32 latitude, u16 watched direction (degrees clockwise from north),
  u8 maker, u8 type code, u8 speed limit (km/h, 0 none), u8 road class

and a reply is u16 status (0), u16 block count, then the blocks. The store "eeye" holds
every block of the city's area, those without cameras too (10 bytes), under "column.row".
"""

import os
import struct

import mapview

ORIGIN_LON = 184320000
BLOCK_W = 1152000
BLOCK_H = 768000
RECORD = 14


def block_of(lon, lat):
    return (lon - ORIGIN_LON) // BLOCK_W, lat // BLOCK_H


def encode_block(x, y, cams):
    out = struct.pack(">IIH", x, y, len(cams))
    for c in cams:
        out += struct.pack(">iiHBBBB", c["pos"][0], c["pos"][1], c["angle"], c["factory"], c["type"],
                           c["speed"], c["level"])
    return out


def encode_reply(blocks, status=0):
    """blocks: [block bytes] -> reply bytes."""
    return struct.pack(">HH", status, len(blocks)) + b"".join(blocks)


def build(model):
    """{(x, y): block bytes} for every block from the city's south-west to its north-east
    corner (the cameras' blocks and those between them)."""
    by_block = {}
    for cam in model.get("eeyes", []):
        by_block.setdefault(block_of(*cam["pos"]), []).append(cam)
    corners = [block_of(*p) for area in model.get("areas", []) for p in area["polygon"]] + list(by_block)
    xs = [b[0] for b in corners]
    ys = [b[1] for b in corners]
    return {(x, y): encode_block(x, y, by_block.get((x, y), []))
            for x in range(min(xs), max(xs) + 1) for y in range(min(ys), max(ys) + 1)}


def write(out, model):
    blocks = build(model)
    mapview.write_tmap(os.path.join(out, "eeye"), [("%d.%d" % b, body) for b, body in sorted(blocks.items())])
    corpus = os.path.join(out, "eeye_corpus")
    os.makedirs(corpus, exist_ok=True)
    for name in os.listdir(corpus):
        os.remove(os.path.join(corpus, name))
    full = sorted(blocks, key=lambda b: -len(blocks[b]))
    empty = [b for b in sorted(blocks) if len(blocks[b]) == 10]
    with open(os.path.join(corpus, "city.reply"), "wb") as f:
        f.write(encode_reply([blocks[b] for b in full[:2] + empty[:1]]))
    with open(os.path.join(corpus, "status1.reply"), "wb") as f:
        f.write(encode_reply([blocks[full[0]]], status=1))
    return blocks
