"""The place searches from the sample city's places ("places.json" of the dataset, made
by tools/samplecity/places.py, whose functions choose and order the places):

"10030006" name search: "pos=" latitude "," longitude in degrees, "&pageinfo=" page ","
  count, "&keyword=" the keyword, optionally "&range=city:" a city code. The places of
  that city (else of the city at the position) whose names hold the keyword (a keyword
  of letters also finds the names whose pinyin initials hold it: "bwg" 博物馆), nearest
  first: {"message": 0, "all_size", "data": [page]}; when only other cities have such
  places, {"message": 2, "suggest": {"suggest_group": [{"admin_code", "count",
  "province", "city"}]}}; else {"message": 1}. Positions of the data are degrees (the
  unit's middle, so that the map units come back by truncation).
"10030001" around search: "pos=" longitude "," latitude in map units, "&pageinfo=",
  then "&what=name:" a name part (or initials, as above), "&what=mintype:" a category
  (a group code, low 12 bits 0, takes its sub-categories; 0 takes every category) or
  "&what=activity:" an activity code, and "&range=radius:" metres. Replies as above
  without suggestions, positions in map units.
"10030003" point search: "pos=" longitude "," latitude in map units, optionally
  "&what=name:" a name: the place of that name nearest to the position, else the nearest
  place, within 1000 m: {"message": 0, "poi_name", "address", "post_code", "tele_num"};
  {"message": 1} when none.

A malformed request gets status 400, one without the service key 403.

Faults for tests, set with the control command "service" (with the code) for the next
`count` requests:
  {"fault": "drop"}                     the connection closes without a reply
  {"fault": "delay", "delay_ms": n}     the reply waits n ms before it goes out
  {"fault": "cut", "at": i}             the connection closes after i bytes of the reply
  {"fault": "garbage"}                  the reply is a text that is not JSON
  {"fault": "message", "message": n}    the reply's "message" is n
  {"fault": "omit", "key": k}           the reply leaves out key k
  {"fault": "set", "key": k, "value": v}  the reply's key k is v
  {"fault": "status", "status": n}      the reply's status is n, with no body
"""

import json
import os
import sys

from core.datasets import dataset_file
from core.registry import Reply, fault_answer, fault_write, service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import geo  # noqa: E402
import places  # noqa: E402

NAME_CODE = "10030006"
AROUND_CODE = "10030001"
POINT_CODE = "10030003"


def _load(context):
    return dataset_file(context, "places.json", "places", _read)


def _read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _ints(text, count):
    parts = (text or "").split(",")
    if len(parts) != count:
        return None
    try:
        return [int(p) for p in parts]
    except ValueError:
        return None


def _degrees(text):
    parts = (text or "").split(",")
    if len(parts) != 2:
        return None
    try:
        lat, lon = float(parts[0]), float(parts[1])
    except ValueError:
        return None
    return int(lon * geo.UNITS_PER_DEGREE), int(lat * geo.UNITS_PER_DEGREE)


def _prefixed(text, prefix):
    """(name, value) of "name:value", or None."""
    name, sep, value = (text or "").partition(":")
    return (name, value) if sep and (prefix is None or name == prefix) else None


def _page(ranked, pageinfo):
    page, count = pageinfo
    start = max(0, (page - 1) * count)
    return ranked[start:start + max(0, count)]


def _item(distance, place, degrees):
    if degrees:
        lon = (place["lon"] + 0.5) / geo.UNITS_PER_DEGREE
        lat = (place["lat"] + 0.5) / geo.UNITS_PER_DEGREE
    else:
        lon, lat = place["lon"], place["lat"]
    return {"id": place["id"], "min_type": place["min_type"], "poi_name": place["name"], "lon": lon, "lat": lat,
            "address": place["address"], "post_code": place["post_code"], "distance": distance,
            "tele_num": place["tele_num"]}


def _places_answer(ranked, pageinfo, degrees):
    if not ranked:
        return {"message": 1}
    return {"message": 0, "all_size": len(ranked), "data": [_item(d, p, degrees) for d, p in _page(ranked, pageinfo)]}


def _reply(request, code, answer):
    fault = request.context.faults.take_service(code) if request.context.faults else None
    kind = fault.get("fault") if fault else None
    if kind == "status":
        return Reply(status=int(fault.get("status", 500)))
    fault_answer(fault, answer)
    body = json.dumps(answer, ensure_ascii=False).encode("utf-8")
    if kind == "garbage":
        body = b"<html>busy</html>"
    return Reply(body=body, write=fault_write(fault, body))


def _checked(request):
    """The places, or a reply for a request that cannot be answered."""
    if not request.service_key_ok():
        return None, Reply(status=403)
    data = _load(request.context)
    if data is None:
        return None, Reply(status=503)
    return data, None


@service(NAME_CODE)
def name_search(request):
    q = request.query
    pos = _degrees(q.get("pos"))
    pageinfo = _ints(q.get("pageinfo"), 2)
    city = 0
    if "range" in q:
        ranged = _prefixed(q["range"], "city")
        city = int(ranged[1]) if ranged and ranged[1].isdigit() else None
    if pos is None or pageinfo is None or city is None or "keyword" not in q:
        return Reply(status=400)
    data, refused = _checked(request)
    if refused:
        return refused
    kind, found = places.name_search(data, q["keyword"], pos[0], pos[1], city)
    if kind == "suggest":
        answer = {"message": 2, "suggest": {"suggest_group": found}}
    else:
        answer = _places_answer(found or [], pageinfo, True)
    return _reply(request, NAME_CODE, answer)


@service(AROUND_CODE)
def around_search(request):
    q = request.query
    pos = _ints(q.get("pos"), 2)
    pageinfo = _ints(q.get("pageinfo"), 2)
    what = _prefixed(q.get("what"), None)
    radius = _prefixed(q.get("range"), "radius")
    if pos is None or pageinfo is None or what is None or radius is None or not radius[1].isdigit():
        return Reply(status=400)
    if what[0] not in ("name", "mintype", "activity"):
        return Reply(status=400)
    value = what[1]
    if what[0] != "name":
        try:
            value = int(value)
        except ValueError:
            return Reply(status=400)
    data, refused = _checked(request)
    if refused:
        return refused
    ranked = places.around_search(data, pos[0], pos[1], int(radius[1]), what[0], value)
    return _reply(request, AROUND_CODE, _places_answer(ranked, pageinfo, False))


@service(POINT_CODE)
def point_search(request):
    q = request.query
    pos = _ints(q.get("pos"), 2)
    name = None
    if "what" in q:
        what = _prefixed(q["what"], "name")
        if what is None:
            return Reply(status=400)
        name = what[1]
    if pos is None:
        return Reply(status=400)
    data, refused = _checked(request)
    if refused:
        return refused
    place = places.point_search(data, pos[0], pos[1], name)
    answer = {"message": 1}
    if place is not None:
        answer = {"message": 0, "poi_name": place["name"], "address": place["address"],
                  "post_code": place["post_code"], "tele_num": place["tele_num"]}
    return _reply(request, POINT_CODE, answer)
