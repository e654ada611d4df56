"""Camera blocks ("10050001") from the sample city's camera store.

A request is "blk=" with "column.row" items joined by commas, then "&mintype=mintype",
the service key and the version. The reply is big-endian: u16 status (0), u16 block
count, then the blocks in the order asked, each as the store keeps it (u32 column, u32
row, u16 camera count, 14 bytes per camera; layout in tools/samplecity/eeye.py). A block
the store lacks goes out without cameras. A malformed request gets status 400, one
without the service key 403.

The store is "eeye" in the dataset folder (--data), or else in $PELLOX_SAMPLECITY.

Faults for tests, set with the control command "service" (code "10050001") for the
next `count` requests; `block` counts the reply's blocks from 0:
  {"fault": "drop"}                         the connection closes without a reply
  {"fault": "delay", "delay_ms": n}         the reply waits n ms before it goes out
  {"fault": "cut", "at": i}                 the connection closes after i bytes of the
                                            reply (half of it when `at` is left out)
  {"fault": "status", "status": n}          the status field carries n
  {"fault": "block", "block": i, "hex": h}  block i is the bytes h
  {"fault": "truncate", "at": i}            a whole reply of only the first i bytes
"""

import struct

from core.datasets import block_list, block_store
from core.registry import Reply, fault_write, service

CODE = "10050001"
MAX_BLOCKS = 64


def _store(context):
    return block_store(context, "eeye", lambda key: tuple(int(p) for p in key.split(".")))


def empty_block(x, y):
    return struct.pack(">IIH", x, y, 0)


def parse_blocks(text):
    """[(column, row)] from "x.y,...", or None when anything is off."""
    items = block_list(text, 2, MAX_BLOCKS)
    if items is None or any(x > 0xFFFFFFFF or y > 0xFFFFFFFF for x, y in items):
        return None
    return items


@service(CODE)
def camera_blocks(request):
    wanted = parse_blocks(request.query.get("blk", "")) if request.rest.startswith("blk=") else None
    if wanted is None or request.query.get("mintype") != "mintype":
        return Reply(status=400)
    if not request.service_key_ok():
        return Reply(status=403)
    store = _store(request.context)
    if store is None:
        return Reply(status=503)
    blocks = [store.get((x, y)) or empty_block(x, y) for x, y in wanted]
    faults = request.context.faults
    fault = faults.take_service(CODE) if faults else None
    kind = fault.get("fault") if fault else None
    status = 0
    if kind == "status":
        status = int(fault.get("status", 1)) & 0xFFFF
    elif kind == "block":
        i = int(fault.get("block", 0))
        if 0 <= i < len(blocks):
            blocks[i] = bytes.fromhex(fault.get("hex", ""))
    body = struct.pack(">HH", status, len(blocks)) + b"".join(blocks)
    if kind == "truncate":
        body = body[:max(0, int(fault.get("at", len(body) // 2)))]
    return Reply(body=body, write=fault_write(fault, body, [len(body) // 2]))
