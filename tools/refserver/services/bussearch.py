"""The bus searches from the sample city's bus lines and stops ("bussearch.json" of the
dataset, made by tools/samplecity/busdata.py, whose functions choose and order them; the
replies are packed by tools/samplecity/buscodec.py):

"10060002" stops: "mode=get", a place, "&stopname=" a part of the stop's name,
  "&page=" and "&limit=": the stops whose names hold it.
"10060001" lines: "mode=search" with "&linename=" (lines whose names hold it) or
  "&stopname=" (lines serving a stop whose name holds it), "mode=get" with "&linename="
  (the lines of exactly that name, with or without their stops in brackets), each with a
  place, "&page=" and "&limit="; or "mode=get&lineid=" a line id alone: that line's detail.

The place is "&admincode=" a city or district code (the matches in that area, by id), or
"&lon=" and "&lat=" in map units (the matches nearest first; a line by its nearest stop),
or nothing (by id). Nothing found is the status byte 1 alone with a count and total of 0.
A malformed request gets status 400, one without the service key 403.

Faults for tests, set with the control command "service" (with the code) for the next
`count` requests:
  {"fault": "drop"}                     the connection closes without a reply
  {"fault": "delay", "delay_ms": n}     the reply waits n ms before it goes out
  {"fault": "cut", "at": i}             the connection closes after i bytes of the reply
  {"fault": "garbage"}                  the reply is a text, not a bus reply
  {"fault": "truncate", "at": i}        a whole reply of only the first i bytes
  {"fault": "status", "status": n}      the reply's status is n, with no body
"""

import json
import os
import sys

from core.datasets import dataset_file
from core.registry import Reply, fault_answer, fault_write, service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import buscodec  # noqa: E402
import busdata  # noqa: E402

LINE_CODE = "10060001"
STOP_CODE = "10060002"
DATASET = "bussearch.json"


def dataset(request, name):
    """The JSON file `name` of the dataset, or a reply for a request that cannot be
    answered: 403 without the service key, 503 without the file."""
    if not request.service_key_ok():
        return None, Reply(status=403)
    data = dataset_file(request.context, name, name, _read)
    if data is None:
        return None, Reply(status=503)
    return data, None


def _read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _int(query, name):
    try:
        return int(query[name])
    except (KeyError, ValueError):
        return None


def _place(query):
    """(admin code, (lon, lat)) of the request; (None, None) when malformed."""
    if "admincode" in query:
        admin = _int(query, "admincode")
        return (admin, None) if admin else (None, None)
    if "lon" in query or "lat" in query:
        lon, lat = _int(query, "lon"), _int(query, "lat")
        return (0, (lon, lat)) if lon is not None and lat is not None else (None, None)
    return 0, None


def _paging(query):
    number, size = _int(query, "page"), _int(query, "limit")
    if number is None or size is None or number < 1 or size < 1:
        return None
    return number, size


def faulted_reply(request, code, body=b"", answer=None):
    """The reply with the service's next fault: "status", "garbage", "truncate", those of
    fault_write, and for a JSON `answer` (whose text is then the body) those of
    fault_answer."""
    fault = request.context.faults.take_service(code) if request.context.faults else None
    kind = fault.get("fault") if fault else None
    if kind == "status":
        return Reply(status=int(fault.get("status", 500)))
    if answer is not None:
        body = json.dumps(fault_answer(fault, answer), ensure_ascii=False).encode("utf-8")
    if kind == "garbage":
        body = b"<html>busy</html>"
    elif kind == "truncate":
        body = body[:max(0, int(fault.get("at", len(body) // 2)))]
    return Reply(body=body, write=fault_write(fault, body))


@service(STOP_CODE)
def stop_search(request):
    q = request.query
    admin, near = _place(q)
    paging = _paging(q)
    if q.get("mode") != "get" or admin is None or paging is None or "stopname" not in q:
        return Reply(status=400)
    data, refused = dataset(request, DATASET)
    if refused:
        return refused
    found = busdata.stops_by_name(data, q["stopname"], admin, near)
    return faulted_reply(request, STOP_CODE, buscodec.encode_stops(busdata.page(found, *paging), len(found)))


@service(LINE_CODE)
def line_search(request):
    q = request.query
    mode = q.get("mode")
    if mode == "get" and "lineid" in q:
        line_id = _int(q, "lineid")
        if line_id is None or set(q) - {"mode", "lineid", "key", "vercode"}:
            return Reply(status=400)
        data, refused = dataset(request, DATASET)
        if refused:
            return refused
        stops = {s["id"]: s for s in data["stops"]}
        return faulted_reply(request, LINE_CODE, buscodec.encode_detail(busdata.line_by_id(data, line_id), stops))
    admin, near = _place(q)
    paging = _paging(q)
    if admin is None or paging is None or mode not in ("get", "search"):
        return Reply(status=400)
    if mode == "get" and "linename" in q:
        pick = lambda data: busdata.lines_by_name(data, q["linename"], True, admin, near)  # noqa: E731
    elif mode == "search" and "linename" in q:
        pick = lambda data: busdata.lines_by_name(data, q["linename"], False, admin, near)  # noqa: E731
    elif mode == "search" and "stopname" in q:
        pick = lambda data: busdata.lines_through_stop(data, q["stopname"], admin, near)  # noqa: E731
    else:
        return Reply(status=400)
    data, refused = dataset(request, DATASET)
    if refused:
        return refused
    found = pick(data)
    return faulted_reply(request, LINE_CODE, buscodec.encode_lines(busdata.page(found, *paging), len(found)))
