"""The administrative area of a position ("10030002") from the sample city's areas.

A request is "pos=" with the longitude and latitude in map units joined by a comma,
then the service key and the version. The reply is JSON: {"message": 0, "admin_code",
"province", "city", "dist"} for a position inside one of the city's administrative
areas, {"message": 1} outside all of them. A malformed request gets status 400, one
without the service key 403.

The areas are "admin_areas" of "world.json" in the dataset folder (--data), or else in
$PELLOX_SAMPLECITY.

Faults for tests, set with the control command "service" (code "10030002") for the
next `count` requests:
  {"fault": "drop"}                     the connection closes without a reply
  {"fault": "delay", "delay_ms": n}     the reply waits n ms before it goes out
  {"fault": "cut", "at": i}             the connection closes after i bytes of the
                                        reply (half of it when `at` is left out)
  {"fault": "message", "message": n}    the reply's "message" is n
  {"fault": "omit", "key": k}           the reply leaves out key k
  {"fault": "set", "key": k, "value": v}  the reply's key k is v
  {"fault": "body", "text": t}          the reply is the text t as it stands
"""

import json
import os
import sys

from core.datasets import dataset_file
from core.registry import Reply, fault_answer, fault_write, service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import geo  # noqa: E402

CODE = "10030002"

def _load(context):
    return dataset_file(context, "world.json", "areas", _areas)


def _areas(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f).get("admin_areas", [])


def parse_position(text):
    parts = (text or "").split(",")
    if len(parts) != 2:
        return None
    try:
        return int(parts[0]), int(parts[1])
    except ValueError:
        return None


def area_of(areas, pos):
    for area in areas:
        if geo.point_in_polygon(pos, area["polygon"]):
            return area
    return None


@service(CODE)
def admin_area(request):
    pos = parse_position(request.query.get("pos")) if request.rest.startswith("pos=") else None
    if pos is None:
        return Reply(status=400)
    if not request.service_key_ok():
        return Reply(status=403)
    areas = _load(request.context)
    if areas is None:
        return Reply(status=503)
    area = area_of(areas, pos)
    answer = {"message": 1}
    if area is not None:
        answer = {"message": 0, "admin_code": area["code"], "province": area["province"], "city": area["city"],
                  "dist": ""}
    faults = request.context.faults
    fault = faults.take_service(CODE) if faults else None
    kind = fault.get("fault") if fault else None
    fault_answer(fault, answer)
    body = json.dumps(answer, ensure_ascii=False).encode("utf-8")
    if kind == "body":
        body = str(fault.get("text", "")).encode("utf-8")
    return Reply(body=body, write=fault_write(fault, body))
