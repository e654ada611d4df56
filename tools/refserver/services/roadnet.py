"""Road-network blocks ("10010001") from the sample city's road-network store.

A request names its blocks as "blk=" and "column.row" items joined by commas. The reply
is the entry count (one signed byte) and then one entry per block: a spare byte, column
and row (unsigned big-endian 32-bit), the entry length in bytes with these 11 header
bytes (big-endian 16-bit), and the block body. A block the store lacks, or one without
roads, goes out with an empty body.

The store is "roadnet" in the dataset folder (--data), or else in $PELLOX_SAMPLECITY.

Faults for tests, set with the control command "service" (code "10010001") for the
next `count` requests; `entry` counts the reply's entries from 0:
  {"fault": "drop"}                        the connection closes without a reply
  {"fault": "delay", "delay_ms": n}        the reply waits n ms before it goes out
  {"fault": "omit", "entry": i}            entry i is left out of the reply
  {"fault": "cut", "entry": i}             the connection closes inside entry i
  {"fault": "body", "entry": i, "hex": h}  entry i carries the bytes h as its body
"""

import struct

from core.datasets import block_list, block_store
from core.registry import HEADER_LEN, Reply, service

CODE = "10010001"
MAX_BLOCKS = 127  # the count is one signed byte
HEADER = 11


def _store(context):
    return block_store(context, "roadnet", lambda key: tuple(int(p) for p in key.split(".")))


def parse_blocks(text):
    """[(column, row)] from "x.y,...", or None when anything is off."""
    items = block_list(text, 2, MAX_BLOCKS)
    if items is None or any(x > 0xFFFFFFFF or y > 0xFFFFFFFF for x, y in items):
        return None
    return items


def build_reply(entries):
    """entries: [(x, y, body)] -> (reply bytes, offset of each entry)."""
    out = bytearray(struct.pack(">b", len(entries)))
    offsets = []
    for x, y, body in entries:
        if HEADER + len(body) > 0xFFFF:
            raise ValueError("block %d.%d is too large for one entry" % (x, y))
        offsets.append(len(out))
        out += struct.pack(">BIIH", 0, x, y, HEADER + len(body)) + body
    return bytes(out), offsets


@service(CODE)
def road_network(request):
    wanted = parse_blocks(request.query.get("blk", "")) if request.rest.startswith("blk=") else None
    if wanted is None:
        return Reply(status=400)
    store = _store(request.context)
    if store is None:
        return Reply(status=503)
    entries = [(x, y, store.get((x, y), b"")) for x, y in wanted]
    faults = request.context.faults
    fault = faults.take_service(CODE) if faults else None
    kind = fault.get("fault") if fault else None
    i = int(fault.get("entry", 0)) if fault else -1
    if kind == "omit" and 0 <= i < len(entries):
        del entries[i]
    elif kind == "body" and 0 <= i < len(entries):
        entries[i] = entries[i][:2] + (bytes.fromhex(fault.get("hex", "")),)
    body, offsets = build_reply(entries)
    write = {"split": offsets, "gap_ms": 0}
    # Offsets count into the body; -HEADER_LEN is the first byte of the frame.
    if kind == "drop":
        write["close_at"] = -HEADER_LEN
    elif kind == "delay":
        write.update(stall_at=-HEADER_LEN, stall_ms=int(fault.get("delay_ms", 1000)))
    elif kind == "cut" and 0 <= i < len(offsets):
        write["close_at"] = offsets[i] + max(1, (HEADER + len(entries[i][2])) // 2)
    return Reply(body=body, write=write, tally={"kind": "roadnet", "blocks": ["%d.%d" % (x, y) for x, y in wanted]})
