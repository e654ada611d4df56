"""The road and intersection searches from the sample city's roads and junctions
("roadsearch.json" of the dataset, made by tools/samplecity/roaddata.py, whose functions
choose and order them):

"10030005" roads: optionally "pageinfo=" page "," count, optionally "&citycode=" a city
  or district code, "&name=" a part of the road's name or of its pinyin initials ("hyl"
  花园路): one entry per road and district,
  {"message": 0, "all_size", "data": [{"admin_code", "fname"}]}.
"10030004" intersections: optionally "pageinfo=", optionally "&pos=" longitude ","
  latitude in map units, optionally "&citycode=", then "&name=" one road's name (its
  junctions with every other road) or two names with a comma between (their junctions;
  the second, like a road searched, a part of a name or of its pinyin initials),
  and "&querytype=1": {"message": 0, "all_size", "data": [{"admin_code", "lon", "lat",
  "distance", "fname", "sname"}]}, nearest to the position first with the distance in
  metres (0 without a position).

Without "pageinfo" every match is on the one page. Nothing found is {"message": 1}. A
malformed request gets status 400, one without the service key 403.

Faults for tests, set with the control command "service" (with the code) for the next
`count` requests:
  {"fault": "drop"}                     the connection closes without a reply
  {"fault": "delay", "delay_ms": n}     the reply waits n ms before it goes out
  {"fault": "cut", "at": i}             the connection closes after i bytes of the reply
  {"fault": "garbage"}                  the reply is a text that is not JSON
  {"fault": "truncate", "at": i}        a whole reply of only the first i bytes
  {"fault": "message", "message": n}    the reply's "message" is n
  {"fault": "omit", "key": k}           the reply leaves out key k
  {"fault": "set", "key": k, "value": v}  the reply's key k is v
  {"fault": "status", "status": n}      the reply's status is n, with no body
"""

import os
import sys

from core.registry import Reply, service
from services.area import parse_position as _pair
from services.bussearch import dataset, faulted_reply

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import roaddata  # noqa: E402

ROAD_CODE = "10030005"
CROSSING_CODE = "10030004"
DATASET = "roadsearch.json"


def _common(query):
    """(page, city) of a request, each None when malformed; page (1, 0) means all."""
    page = (1, 0)
    if "pageinfo" in query:
        page = _pair(query["pageinfo"])
        if page is None or page[0] < 1 or page[1] < 1:
            page = None
    city = 0
    if "citycode" in query:
        try:
            city = int(query["citycode"])
        except ValueError:
            city = None
    return page, city


def _paged(found, page):
    number, size = page
    if size == 0:
        return found
    start = (number - 1) * size
    return found[start:start + size]


def _answer(found, page, item):
    if not found:
        return {"message": 1}
    return {"message": 0, "all_size": len(found), "data": [item(f) for f in _paged(found, page)]}


@service(ROAD_CODE)
def road_search(request):
    q = request.query
    page, city = _common(q)
    if page is None or city is None or not q.get("name"):
        return Reply(status=400)
    data, refused = dataset(request, DATASET)
    if refused:
        return refused
    found = roaddata.roads_by_name(data, q["name"], city)
    answer = _answer(found, page, lambda r: {"admin_code": r["admin_code"], "fname": r["name"]})
    return faulted_reply(request, ROAD_CODE, answer=answer)


@service(CROSSING_CODE)
def intersection_search(request):
    q = request.query
    page, city = _common(q)
    near = None
    if "pos" in q:
        near = _pair(q["pos"])
        if near is None:
            return Reply(status=400)
    names = (q.get("name") or "").split(",")
    if page is None or city is None or q.get("querytype") != "1" or len(names) > 2 or not all(names):
        return Reply(status=400)
    data, refused = dataset(request, DATASET)
    if refused:
        return refused
    found = roaddata.crossings(data, names, city, near)
    answer = _answer(found, page, lambda f: {"admin_code": f[3]["admin_code"], "lon": f[3]["lon"],
                                             "lat": f[3]["lat"], "distance": f[0], "fname": f[1], "sname": f[2]})
    return faulted_reply(request, CROSSING_CODE, answer=answer)
