"""Map blocks ("10010002") from the sample city's block store.

A request names its blocks as "blk=" and "type.level.column.row" items joined by
commas. The reply is the block count (one signed byte), one 13-byte entry per block
(type as an ASCII digit, level, column and row as unsigned big-endian 32-bit numbers,
payload length in 16-bit words, one spare byte) and then the payloads in entry order.
A block the store lacks goes out as an empty block. The reply is written in pieces
(after the entries and at the start and middle of every payload) so that a client
splits it while it streams in.

The store is "mapview" in the dataset folder (--data), or else in $PELLOX_SAMPLECITY.

Faults for tests, set with the control command "service" (code "10010002") for the
next `count` requests; `entry` counts the reply's entries from 0:
  {"fault": "cut", "entry": i}                 the connection closes inside payload i
  {"fault": "badtype", "entry": i}             entry i has the type byte "1"
  {"fault": "duplicate", "entry": i}           entry i is listed again right after
                                               itself, the copy with an empty payload
  {"fault": "slow", "entry": i, "stall_ms": n} the reply stalls inside payload i
  {"fault": "status", "status": n}             the reply carries status n (body unchanged)
"""

import struct

from core.datasets import block_list, block_store
from core.registry import Reply, service

CODE = "10010002"
MAX_BLOCKS = 127  # the count is one signed byte
LEVELS = 8


def _level_key(key):
    x, y, level = (int(p) for p in key.split("."))
    return level, x, y


def _store(context):
    return block_store(context, "mapview", _level_key)


def parse_blocks(text):
    """[(type, level, x, y)] from "t.l.x.y,...", or None when anything is off."""
    items = block_list(text, 4, MAX_BLOCKS)
    if items is None:
        return None
    for kind, level, x, y in items:
        if kind not in (0, 2) or level >= LEVELS or x > 0xFFFFFFFF or y > 0xFFFFFFFF:
            return None
    return items


def build_reply(entries):
    """entries: [(type byte, level, x, y, payload)] -> (body, payload offsets)."""
    head = bytearray(struct.pack(">b", len(entries)))
    for kind, level, x, y, payload in entries:
        head += struct.pack(">cBIIHB", kind, level, x, y, len(payload) // 2, 0)
    offsets, at = [], len(head)
    for entry in entries:
        offsets.append(at)
        at += len(entry[4])
    return bytes(head) + b"".join(e[4] for e in entries), offsets


def _apply_fault(entries, fault):
    i = int(fault.get("entry", 0))
    if not 0 <= i < len(entries):
        return entries
    if fault.get("fault") == "badtype":
        entries[i] = (b"1",) + entries[i][1:]
    elif fault.get("fault") == "duplicate" and len(entries) < MAX_BLOCKS:
        entries.insert(i + 1, entries[i][:4] + (b"",))
    return entries


@service(CODE)
def map_blocks(request):
    wanted = parse_blocks(request.query.get("blk", "")) if request.rest.startswith("blk=") else None
    if wanted is None:
        return Reply(status=400)
    store = _store(request.context)
    if store is None:
        return Reply(status=503)
    entries = [(b"%d" % kind, level, x, y, store.get((level, x, y), b"")) for kind, level, x, y in wanted]
    faults = request.context.faults
    fault = faults.take_service(CODE) if faults else None
    if fault:
        entries = _apply_fault(entries, fault)
    body, offsets = build_reply(entries)

    split = set()
    for at, entry in zip(offsets, entries):
        split.update((at, at + len(entry[4]) // 2))
    write = {"split": sorted(split), "gap_ms": 0}
    i = int(fault.get("entry", 0)) if fault else -1
    if fault and 0 <= i < len(offsets):
        if fault.get("fault") == "cut":
            write["close_at"] = offsets[i] + max(1, len(entries[i][4]) // 2)
        elif fault.get("fault") == "slow":
            write["stall_at"] = offsets[i] + len(entries[i][4]) // 2
            write["stall_ms"] = int(fault.get("stall_ms", 1000))
    status = int(fault.get("status", 200)) if fault and fault.get("fault") == "status" else 200
    kinds = {kind for kind, _, _, _ in wanted}
    kind = "map.view" if kinds == {0} else "map.prefetch" if kinds == {2} else "map.mixed"
    names = ["%d.%d.%d.%d" % item for item in wanted]
    return Reply(body=body, status=status, write=write, tally={"kind": kind, "blocks": names})
