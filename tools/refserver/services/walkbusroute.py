"""Walk and bus routes ("10040002") planned on the sample city.

A request is the query "start_lon=..&start_lat=..&end_lon=..&end_lat=..&limit=..&use=..
&type=..[&dest=..]&key=..&vercode=..", positions in map units; `use` is "walk" or
"bus". The reply is the little-endian walk or bus route reply of the sample city's
planner (tools/samplecity/walkbus.py, layout in walkbuscodec.py): one walk route on the
city's streets, or up to `limit` bus plans over its bus lines with walk legs, rides and
at most one transfer, ranked by `type` (2 fewest transfers, 3 least walking, else the
quickest). A bus trip short enough to walk (WALK_ONLY_METRES in a straight line) gets the
walk alone as its first plan, a plan without lines. Where nothing is found the reply is
the return code 1 alone. A request with
a missing or malformed value gets status 400, one without the service key 403.

The world is "world.json" in the dataset folder (--data), or else in $PELLOX_SAMPLECITY.

Faults for tests, set with the control command "service" (code "10040002") for the
next `count` requests:
  {"fault": "drop"}                      the connection closes without a reply
  {"fault": "delay", "delay_ms": n}      the reply waits n ms before it goes out
  {"fault": "cut", "at": i}              the connection closes after i bytes of the
                                         reply (half of it when `at` is left out)
  {"fault": "truncate", "at": i}         a whole reply of only the first i bytes
  {"fault": "code", "return_code": n}    a reply of the return code n alone (no route); not
                                         "code", which names the service the fault is for
  {"fault": "one_step"}                  every route or plan planned as usual but cut to
                                         its first step (a walk or bus plan of one step)
"""

import os
import sys

from core.datasets import dataset_file
from core.registry import Reply, fault_write, service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import walkbus  # noqa: E402
import walkbuscodec  # noqa: E402

CODE = "10040002"
NO_ROUTE = 1
MAX_LIMIT = 10
WALK_ONLY_METRES = 1200.0


def _city(context):
    return dataset_file(context, "world.json", "walkbus", walkbus.City.load)


def _int(query, name, default=None):
    value = query.get(name)
    if value is None:
        return default
    try:
        return int(value)
    except ValueError:
        return None


def parse_request(query):
    """(use, start, dest, limit, type, dest name) or None when a value is missing or off."""
    use = query.get("use")
    values = [_int(query, n) for n in ("start_lon", "start_lat", "end_lon", "end_lat")]
    limit = _int(query, "limit", 1)
    kind = _int(query, "type", 0)
    if use not in ("walk", "bus") or None in values or limit is None or kind is None:
        return None
    if not 1 <= limit <= MAX_LIMIT:
        return None
    return use, tuple(values[:2]), tuple(values[2:]), limit, kind, query.get("dest")


def plan_reply(city, use, start, dest, limit, kind, dest_name, one_step=False):
    if use == "walk":
        reply = walkbus.walk_reply(city, start, dest, dest_name)
        return walkbuscodec.encode_walk(_first_step(reply) if one_step else reply)
    reply = walkbus.bus_reply(city, start, dest, limit, kind, dest_name)
    walk = _walk_only(city, start, dest, dest_name)
    if walk is not None:
        if reply.code == NO_ROUTE or not reply.routes:
            reply = walk
        else:
            reply.routes = (walk.routes + reply.routes)[:limit]
    return walkbuscodec.encode_bus(_first_step(reply) if one_step else reply)


def _first_step(reply):
    """The reply with each route cut to its first link, holding that link's first step."""
    routes = []
    for links in reply.routes:
        steps = [link for link in links if getattr(link, "steps", None)]
        if steps:
            steps[0].steps = steps[0].steps[:1]
        routes.append(steps[:1])
    reply.routes = routes
    return reply


def _walk_only(city, start, dest, dest_name):
    """The walk alone as a bus plan when the trip is short enough, else None."""
    net = city.walk_net
    if walkbus.geo.dist(net.to_metres(start), net.to_metres(dest)) > WALK_ONLY_METRES:
        return None
    reply = walkbus.walk_reply(city, start, dest, dest_name)
    return reply if reply.code == 0 and reply.routes else None


@service(CODE)
def walk_and_bus(request):
    asked = parse_request(request.query)
    if asked is None:
        return Reply(status=400)
    if not request.service_key_ok():
        return Reply(status=403)
    city = _city(request.context)
    if city is None:
        return Reply(status=503)
    faults = request.context.faults
    fault = faults.take_service(CODE) if faults else None
    kind = fault.get("fault") if fault else None
    if kind == "code":
        body = bytes([int(fault.get("return_code", NO_ROUTE)) & 0xFF])
    else:
        body = plan_reply(city, *asked, one_step=kind == "one_step")
    if kind == "truncate":
        body = body[:max(0, int(fault.get("at", len(body) // 2)))]
    return Reply(body=body, write=fault_write(fault, body, [len(body) // 3, 2 * len(body) // 3]))
