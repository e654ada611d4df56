#!/usr/bin/python3
"""Drive route replies for the client's tests, fuzzer and benchmark, made by the route
maker from the sample city's world model, with the model the client must make of each.

  routecases.py --world DIR/world.json --out DIR/routes

writes DIR/routes/replies/<case>.bin (the reply bytes) and DIR/routes/truth/<case>.json
(routecodec.expected), and DIR/routes/requests.json: for the cases planned from a start to a
destination, the drive request that the reference server answers with the same reply
(start, destination and way points in map units, condition, direction word). Besides routes planned in the city, a few replies are shaped by
hand around the format's edges: 256 and 257 texts, references that name no text, prompts
out of order, an empty guide-point record, spare bytes in an enlarged map. Every planned
route is checked on the way: one-way links driven their way, no turning back on a link
but at a dead end, the start heading kept, no shape segment shorter than about 10 m, and
the first part ending on a record boundary.
"""

import argparse
import json
import math
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import routecodec as rc  # noqa: E402
import routeguide  # noqa: E402
import routes  # noqa: E402

# Start, destination and way points, metres from the city centre.
CITY_FROM = (-4000.0, -3000.0)
CITY_TO = (3500.0, 4200.0)
SHORT_FROM = (-700.0, -1480.0)
SHORT_TO = (700.0, -100.0)
HIGHWAY_FROM = (1500.0, 2400.0)
PAST_THE_TOLL = (6300.0, 5430.0)
OFF_THE_RAMP = (4200.0, 3000.0)
TOUR = [(-4200.0, -4210.0), (4200.0, -4210.0), (4210.0, 4200.0), (-4200.0, 4210.0), (-4210.0, -1500.0),
        (1500.0, -1510.0), (1510.0, 1500.0), (-1500.0, -2000.0)]  # about 53 km


def check_route(route, heading=None):
    """Raises when the route breaks a rule of the maker."""
    net = route.net
    for piece in route.pieces:
        if not piece.link.allows(piece.forward):
            raise AssertionError("one-way link %d driven against its direction" % piece.link.id)
    for a, b in zip(route.pieces, route.pieces[1:]):
        if a.link is b.link and a.forward != b.forward and net.degree(a.end_node) > 1:
            raise AssertionError("turns back on link %d" % a.link.id)
    if heading is not None:
        first = route.pieces[0]
        link, s0 = first.link, first.s0

        def off(forward):
            here, ahead = link.point_at(s0), link.point_at(s0 + 15.0 if forward else s0 - 15.0)
            return abs(routes.turn_angle(heading, routes.bearing(here, ahead)))

        other = not first.forward
        if off(first.forward) > routes.HEADING_TOLERANCE and link.allows(other) and \
                off(other) <= routes.HEADING_TOLERANCE:
            raise AssertionError("leaves against the heading %.0f though it could follow it" % heading)


def check_reply(net, reply, data):
    for k, p in enumerate(reply.points):
        x, y = p.first
        for dx, dy in p.deltas:
            nx, ny = x + dx * reply.precision, y + dy * reply.precision
            metres = math.hypot((nx - x) / net.upm[0], (ny - y) / net.upm[1])
            if metres < 9.5:
                raise AssertionError("guide point %d has a %.1f m shape segment" % (k, metres))
            x, y = nx, ny
    mid, total = struct.unpack_from("<II", data, 2)
    if total != len(data) or not mid <= total:
        raise AssertionError("sizes in the header do not match the reply")


def planned(net, points, condition=routes.FASTEST, heading=None, first_part=routeguide.FIRST_PART_METRES):
    units = [net.to_units(p) for p in points]
    route = routes.plan(net, units[0], units[-1], condition, heading, vias=units[1:-1])
    if route is None:
        raise AssertionError("no route through %s" % (points,))
    check_route(route, heading)
    reply = routeguide.make_reply(route, first_part)
    check_reply(net, reply, rc.encode(reply))
    return reply


def handmade_edges(net):
    """A small reply that touches the format's corners; see the parser's tests."""
    base = net.to_units((0.0, 0.0))
    reply = rc.Reply()
    reply.precision = 3
    reply.condition = 2
    s = reply.summary
    s.unnamed = "边界路线"
    s.dest_name = "终点路"
    s.start_voice = "请沿测试路向东行驶"
    s.dest_voice = "已到达目的地附近，本次导航结束"
    s.arrive_dist = 25
    s.total_len = 3300
    s.cost_time = 260
    s.range = (base[0] - 1000, base[1] - 1000, base[0] + 300000, base[1] + 2000)
    dup = rc.SimpleList(50000, 2, base, [(100, 0), (0, 0), (50, 5), (0, 0), (0, 0), (-10, 20)])
    empty = rc.SimpleList(200000, 1, base, None)
    s.simple_lists = [dup, empty]
    s.summary_text = "途经测试路"

    p0 = rc.GuidePoint()
    p0.road_len, p0.time, p0.road_kind = 1500, 120, 2
    p0.first = base
    p0.deltas = [(5000, 0), (5000, 100)]
    p0.voices = [rc.Voice(0, 20, 3, ["前方", "*", "右转"]), rc.Voice(0, 60, 3, ["前方", "*", "右转"]),
                 rc.Voice(0, 40, 3, ["前方", "*", "右转"])]
    p0.detail = rc.Detail(["沿", "测试路", "行驶", "*", "，", "右转"], header=1, end=0, reserved=39)
    p0.road = ("测试路", "右转路", (2 << 11) | 0x20)
    p0.related = [2]
    p0.icons = [rc.WarnIcon(1, 160, 60, (base[0] + 20000, base[1] + 100))]

    p1 = rc.GuidePoint()
    p1.road_len, p1.time, p1.road_kind = 800, 60, 3
    p1.first = (base[0] + 30000, base[1] + 300)
    p1.deltas = []
    p1.detail = rc.Detail(["无距离的步骤"], reserved=1)
    p1.broaden = rc.BroadenMap(3, 60, -10, (base[0] + 30000, base[1] + 300), 1200, 900,
                               [[(-100, 0), (0, 0), (100, 50)], [(0, -80), (0, 0)]],
                               exits=(2, [(90, 40), (-5, -7)]), spare=b"\x01\x02\x03")
    p1.panel = [rc.PanelEntry(240, 100, 20, ["前方", "*", "有限速拍照"]),
                rc.PanelEntry(253, 400, 0, ["*", "后驶出高速"]), rc.PanelEntry(39, 160, 0, ["前方", "*", "右转"])]

    p2 = rc.GuidePoint()
    p2.present = False
    p2.lead = 0x1234

    p3 = rc.GuidePoint()
    p3.road_len, p3.time, p3.road_kind = 700, 50, 1
    p3.first = (base[0] + 30000, base[1] + 300)
    p3.deltas = [(0, 2000)]
    p3.voices = [rc.Voice(5, 40, 6, ["前方", "*", "有限速拍照"], camera=(30, 4, 60)),
                 rc.Voice(254, 10, 2, ["请注意"])]
    p3.panel = [rc.PanelEntry(240, 160, 30, ["前方", "*", "有限速拍照"])]

    p4 = rc.GuidePoint()
    p4.road_len, p4.time, p4.road_kind = 300, 30, 4
    p4.first = (base[0] + 30000, base[1] + 6300)
    p4.deltas = [(1000, 0)]
    p4.voices = [rc.Voice(0, 20, 3, ["前方", "*", "到达目的地"])]
    p4.detail = rc.Detail(["沿", "终点路", "行驶", "*", "，", "到达目的地"], end=1, reserved=252)
    p4.panel = [rc.PanelEntry(252, 60, 0, ["前方", "*", "到达目的地"])]
    p4.road = ("终点路", None, 3 << 11)

    reply.points = [p0, p1, p2, p3, p4]
    reply.first_part = 2
    return reply


def with_texts(reply, size, fillers_first):
    reply.table_size = size
    reply.fillers_first = fillers_first
    return reply


def unreferenced(reply):
    """300 texts, the route's own at the top; references to 255, 65535 and past the table."""
    with_texts(reply, 300, True)
    reply.summary.unnamed = rc.RawRef(255)
    reply.summary.summary_text = rc.RawRef(65535)
    first = reply.points[0]
    first.detail.pieces = first.detail.pieces + [rc.RawRef(255), rc.RawRef(300), rc.RawRef(0xFFFF), rc.RawRef(254)]
    first.road = (rc.RawRef(255), first.road[1], first.road[2])
    return reply


def make_cases(net):
    city = [CITY_FROM, CITY_TO]
    cases = {
        "city_fastest": planned(net, city, routes.FASTEST),
        "city_shortest": planned(net, city, routes.SHORTEST),
        "city_alternative": planned(net, city, routes.ALTERNATIVE),
        "city_heading_south": planned(net, city, routes.FASTEST, heading=180.0),
        "short": planned(net, [SHORT_FROM, SHORT_TO], routes.SHORTEST),
        "highway_toll": planned(net, [HIGHWAY_FROM, PAST_THE_TOLL], routes.FASTEST),
        "highway_exit": planned(net, [HIGHWAY_FROM, OFF_THE_RAMP], routes.FASTEST),
        "long": planned(net, TOUR, routes.SHORTEST),
        "long_one_part": planned(net, TOUR, routes.SHORTEST, first_part=1e9),
        "texts256": with_texts(planned(net, city, routes.FASTEST), 256, False),
        "texts257": with_texts(planned(net, city, routes.FASTEST), 257, True),
        "unreferenced": unreferenced(planned(net, city, routes.SHORTEST)),
        "edges": handmade_edges(net),
        "no_route": routeguide.no_route_reply(1),
    }
    for name, reply in cases.items():
        reply.name = name
    return cases


# Cases that a drive request to the reference server reproduces: points, condition, heading.
SERVED = {
    "city_fastest": ([CITY_FROM, CITY_TO], routes.FASTEST, None),
    "city_shortest": ([CITY_FROM, CITY_TO], routes.SHORTEST, None),
    "city_alternative": ([CITY_FROM, CITY_TO], routes.ALTERNATIVE, None),
    "city_heading_south": ([CITY_FROM, CITY_TO], routes.FASTEST, 180.0),
    "short": ([SHORT_FROM, SHORT_TO], routes.SHORTEST, None),
    "highway_toll": ([HIGHWAY_FROM, PAST_THE_TOLL], routes.FASTEST, None),
    "long": (TOUR, routes.SHORTEST, None),
}


def write_requests(net, out):
    requests = {}
    for name, (points, condition, heading) in SERVED.items():
        units = [list(net.to_units(p)) for p in points]
        requests[name] = {"start": units[0], "dest": units[-1], "vias": units[1:-1], "condition": condition,
                          "ufodir": routes.ufodir_from_heading(heading) if heading is not None else None}
    with open(os.path.join(out, "requests.json"), "w", encoding="utf-8") as f:
        json.dump(requests, f, indent=1)


def write_cases(cases, out):
    for sub in ("replies", "truth"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        os.makedirs(os.path.join(out, sub))
    for name, reply in sorted(cases.items()):
        with open(os.path.join(out, "replies", name + ".bin"), "wb") as f:
            f.write(rc.encode(reply))
        with open(os.path.join(out, "truth", name + ".json"), "w", encoding="utf-8") as f:
            json.dump(rc.expected(reply), f, ensure_ascii=False, separators=(",", ":"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--world", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    net = routes.RoadNetwork.load(args.world)
    write_cases(make_cases(net), args.out)
    write_requests(net, args.out)


if __name__ == "__main__":
    main()
