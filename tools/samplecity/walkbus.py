"""Walk routes and bus plans on the sample city, as the walk and bus route service
answers them (walkbuscodec.py has the reply layout).

Walking uses the drive network's link graph (routes.py) without the highways, their
ramps and service areas, and both ways along one-way streets. A walk route is cut into
one link per street; each link has a step where it starts ("沿...步行"), and the last one
a step at the destination.

Bus plans ride the city's bus lines (world.json "bus_lines"; every line runs both ways
along its shape): board at a stop near the start, ride, at most one transfer (at a stop
the two lines share, or by walking to a stop of the other line close by), alight near
the destination. Plans are ranked by the request's type: 2 fewest transfers first, 3
least walking first, any other the quickest first. The walk legs are walk routes. A plan
walks at most MAX_WALK in all, and rides at most MAX_RIDE_DETOUR times the straight
trip: a plan that is mostly walking, or rides far round, is no choice. Each ride's step
says its fare (the line's fare and a yuan for each whole 10 km ridden).

    city = City.load("world.json")
    reply = walk_reply(city, start, dest)             # positions in map units
    reply = bus_reply(city, start, dest, limit=5, kind=0)
"""

import json
import math

import geo
import routes
import walkbuscodec as wb
from features import FOW_RAMP, FOW_SERVICE_AREA
from routeguide import COMPASS, DESTINATION, LEFT, RIGHT, SHARP_LEFT, SHARP_RIGHT, SLIGHT_LEFT, SLIGHT_RIGHT, \
    STRAIGHT, U_TURN

WALK_SPEED = 1.2  # metres a second
BUS_SPEED = 20.0 / 3.6
STOP_SECONDS = 30  # per stop passed
TRANSFER_SECONDS = 180  # waiting for the second line
WALK_DETOUR = 1.3  # walked distance over the straight one, for ranking
BOARD_RADIUS = 1000.0  # metres in a straight line from the start or destination to a stop used
MAX_WALK = 1500.0  # metres a plan walks in all, its walk legs as planned
MAX_RIDE_DETOUR = 2.5  # rides of a plan over the straight trip
FARE_STEP_METRES = 10000.0  # a yuan more for each whole stretch ridden
TRANSFER_RADIUS = 300.0  # metres walked between the stops of a transfer
AT_STOP = 15.0  # closer than this, no walk leg is made
MIN_STEP = 5.0  # walk pieces shorter than this join the link before them

# Type letters of the links.
WALK = "W"
TRANSFER_WALK = "V"
BUS = "B"

# Request types of bus plans.
FEWEST_TRANSFERS = 2
LEAST_WALKING = 3

START_GUIDE = 0
TURN_WORDS = {STRAIGHT: "直行", RIGHT: "右转", LEFT: "左转", SLIGHT_RIGHT: "向右前方行走",
              SLIGHT_LEFT: "向左前方行走", SHARP_RIGHT: "向右后方行走", SHARP_LEFT: "向左后方行走",
              U_TURN: "掉头"}


def _walkable(link):
    return link["class"] != 0 and link.get("fow") not in (FOW_RAMP, FOW_SERVICE_AREA)


class City:
    """The world model with its walk network, stops and lines, loaded once."""

    def __init__(self, world):
        self.world = world
        links = [dict(l, oneway=0) for l in world["links"] if _walkable(l)]
        self.walk_net = routes.RoadNetwork(dict(world, links=links, cameras=[]))
        net = self.walk_net
        self.stops = {s["id"]: s for s in world.get("bus_stops", [])}
        self.stop_metres = {i: net.to_metres(s["pos"]) for i, s in self.stops.items()}
        self.lines = []
        for line in world.get("bus_lines", []):
            shape = [net.to_metres(p) for p in line["shape"]]
            cum = [0.0]
            for a, b in zip(shape, shape[1:]):
                cum.append(cum[-1] + geo.dist(a, b))
            along = [_project(shape, cum, self.stop_metres[s])[1] for s in line["stops"]]
            self.lines.append({"line": line, "shape": shape, "stops": line["stops"], "along": along})
        self.districts = [(a["name"], a["polygon"]) for a in world.get("areas", []) if a["kind"] == "district"]
        self.city_name = world.get("city", {}).get("name", "")

    @classmethod
    def load(cls, path):
        with open(path, encoding="utf-8") as f:
            return cls(json.load(f))

    def describe(self, dest):
        """(address, name) of a destination in map units: the district and the street it
        lies on, and the nearest point of interest within 200 m, else the street."""
        net = self.walk_net
        link, _ = net.snap(net.to_metres(dest))
        district = next((name for name, poly in self.districts if geo.point_in_polygon(dest, poly)), "")
        near = [(geo.dist(net.to_metres(p["pos"]), net.to_metres(dest)), p["name"])
                for p in self.world.get("pois", []) if p.get("category") != "bus_stop"]
        close = min(near, default=None)
        name = close[1] if close and close[0] <= 200.0 else (link.name + "附近" if link.name else "")
        return self.city_name + district + link.name, name


def _project(shape, cum, p):
    """(distance from p, position along the shape) of the nearest point of the shape."""
    best = (float("inf"), 0.0)
    for k in range(len(shape) - 1):
        a, b = shape[k], shape[k + 1]
        dx, dy = b[0] - a[0], b[1] - a[1]
        d2 = dx * dx + dy * dy
        t = 0.0 if d2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / d2))
        q = (a[0] + dx * t, a[1] + dy * t)
        d = geo.dist(p, q)
        if d < best[0]:
            best = (d, cum[k] + t * math.sqrt(d2))
    return best


def _metres_text(m):
    m = int(round(m))
    if m < 1000:
        return "%d米" % m
    return "%.1f公里" % (m / 1000.0)


def _octant(b):
    return int(((b + 22.5) % 360.0) // 45.0)


def _manoeuvre(angle):
    a = abs(angle)
    if a <= 20.0:
        return STRAIGHT
    if a <= 60.0:
        return SLIGHT_RIGHT if angle > 0 else SLIGHT_LEFT
    if a <= 135.0:
        return RIGHT if angle > 0 else LEFT
    if a <= 170.0:
        return SHARP_RIGHT if angle > 0 else SHARP_LEFT
    return U_TURN


# ---- walking ---------------------------------------------------------------------------
def walk_route(city, start, dest):
    """The shortest walk from start to dest (map units), or None."""
    return routes.plan(city.walk_net, start, dest, routes.SHORTEST)


def _streets(route):
    """[(s0, s1, name)] of the route: one stretch per street, tiny pieces joined to the
    stretch before them."""
    out = []
    for k, piece in enumerate(route.pieces):
        s0 = route.piece_start[k]
        s1 = s0 + piece.length
        name = piece.link.name
        if out and (out[-1][2] == name or piece.length < MIN_STEP):
            out[-1] = (out[-1][0], s1, out[-1][2])
        else:
            out.append((s0, s1, name))
    if len(out) > 1 and out[0][1] - out[0][0] < MIN_STEP:
        out[1] = (out[0][0], out[1][1], out[1][2])
        del out[0]
    return out


def walk_links(city, route, letter=WALK, origin="起点", arrive_text="到达终点"):
    """The walk links of a planned walk from the origin named; the last ends with an
    arrival step."""
    net = city.walk_net
    links = []
    streets = _streets(route)
    for k, (s0, s1, name) in enumerate(streets):
        pts = route.stretch(s0, s1)
        units = [net.to_units(p) for p in pts]
        here = units[0]
        b_out = route.bearing_at(s0, before=False) or 0.0
        length = int(round(s1 - s0))
        street = name or "无名道路"
        if k == 0:
            guide = START_GUIDE
            text = "从%s向%s出发，沿%s步行%s" % (origin, COMPASS[_octant(b_out)], street, _metres_text(length))
        else:
            b_in = route.bearing_at(s0, before=True)
            turn = _manoeuvre(routes.turn_angle(b_in, b_out)) if b_in is not None else STRAIGHT
            guide = turn[0]
            text = "%s进入%s，步行%s" % (TURN_WORDS[turn], street, _metres_text(length))
        steps = [wb.Step(here, _octant(b_out), guide, text)]
        if k == len(streets) - 1:
            steps.append(wb.Step(units[-1], _octant(route.bearing_at(s1, before=True) or 0.0), DESTINATION[0],
                                 arrive_text))
        links.append(wb.WalkLink(steps, length, int(round(length / WALK_SPEED)), wb.Shape.of(units), name, letter))
    return links


def walk_reply(city, start, dest, dest_name=None):
    route = walk_route(city, start, dest)
    if route is None:
        return wb.Reply(code=1)
    address, name = city.describe(dest)
    return wb.Reply(address=address, name=dest_name or name, routes=[walk_links(city, route)])


# ---- bus plans -------------------------------------------------------------------------
class _Ride:
    """A ride on one line from stop index i to stop index j (either way along it)."""

    def __init__(self, entry, i, j):
        self.entry = entry
        self.i = i
        self.j = j
        self.length = abs(entry["along"][j] - entry["along"][i])
        self.seconds = self.length / BUS_SPEED + STOP_SECONDS * abs(j - i)

    @property
    def board(self):
        return self.entry["stops"][self.i]

    @property
    def alight(self):
        return self.entry["stops"][self.j]


class _Plan:
    def __init__(self, start, dest, rides, city):
        self.rides = rides
        walks = [(start, city.stop_metres[rides[0].board])]
        for a, b in zip(rides, rides[1:]):
            walks.append((city.stop_metres[a.alight], city.stop_metres[b.board]))
        walks.append((city.stop_metres[rides[-1].alight], dest))
        self.walk = sum(geo.dist(a, b) for a, b in walks) * WALK_DETOUR
        self.seconds = self.walk / WALK_SPEED + sum(r.seconds for r in rides) + TRANSFER_SECONDS * (len(rides) - 1)

    def key(self):
        return tuple((r.entry["line"]["id"], r.i < r.j) for r in self.rides)


def _near(city, p, radius):
    return {i for i, q in city.stop_metres.items() if geo.dist(p, q) <= radius}


def _rank(kind):
    if kind == FEWEST_TRANSFERS:
        return lambda plan: (len(plan.rides), plan.seconds)
    if kind == LEAST_WALKING:
        return lambda plan: (plan.walk, plan.seconds)
    return lambda plan: plan.seconds


def bus_plans(city, start, dest, limit=5, kind=0):
    """Up to `limit` plans from start to dest (metres), each of other lines, best first;
    None for no limit."""
    boards = _near(city, start, BOARD_RADIUS)
    longest_ride = MAX_RIDE_DETOUR * geo.dist(start, dest)
    alights = _near(city, dest, BOARD_RADIUS)
    found = {}

    def offer(plan):
        if sum(r.length for r in plan.rides) > longest_ride:
            return
        key = plan.key()
        if key not in found or plan.seconds < found[key].seconds:
            found[key] = plan

    for a in city.lines:
        for i, stop in enumerate(a["stops"]):
            if stop not in boards:
                continue
            for j, other in enumerate(a["stops"]):
                if j == i:
                    continue
                if other in alights:
                    offer(_Plan(start, dest, [_Ride(a, i, j)], city))
                for b in city.lines:
                    if b is a:
                        continue
                    for x, there in enumerate(b["stops"]):
                        if geo.dist(city.stop_metres[other], city.stop_metres[there]) > TRANSFER_RADIUS:
                            continue
                        for y, last in enumerate(b["stops"]):
                            if y != x and last in alights:
                                offer(_Plan(start, dest, [_Ride(a, i, j), _Ride(b, x, y)], city))
    plans = sorted(found.values(), key=_rank(kind))
    # One plan per set of lines: riding the same lines between other stops is no choice.
    chosen, lines_seen = [], set()
    for plan in plans:
        lines = tuple(r.entry["line"]["id"] for r in plan.rides)
        if lines in lines_seen:
            continue
        lines_seen.add(lines)
        chosen.append(plan)
        if limit is not None and len(chosen) == limit:
            break
    return chosen


def ride_fare(ride):
    """Yuan: the line's fare, and one more for each whole FARE_STEP_METRES ridden."""
    return ride.entry["line"]["fare"] + int(ride.length // FARE_STEP_METRES)


def _ride_link(city, ride):
    net = city.walk_net
    entry = ride.entry
    line = entry["line"]
    s0, s1 = entry["along"][ride.i], entry["along"][ride.j]
    pts = routes.stretch_along(entry["shape"], s0, s1)
    units = [net.to_units(p) for p in pts]
    step = 1 if ride.j > ride.i else -1
    indexes = list(range(ride.i, ride.j + step, step))
    terminal = entry["stops"][-1 if step > 0 else 0]
    first = city.stops[entry["stops"][0 if step > 0 else -1]]["name"]
    name = "%s(%s-%s)" % (line["name"], first, city.stops[terminal]["name"])
    stops = [wb.Stop(str(entry["stops"][k]), city.stops[entry["stops"][k]]["name"],
                     tuple(city.stops[entry["stops"][k]]["pos"])) for k in indexes]
    heading = geo.bearing(pts[0], pts[min(1, len(pts) - 1)]) if len(pts) > 1 else 0.0
    board, alight = stops[0], stops[-1]
    steps = [wb.Step(board.pos, _octant(heading), 0, "在%s站乘坐%s（开往%s方向），经过%d站，票价%d元" % (
                 board.name, line["name"], city.stops[terminal]["name"], len(stops) - 1, ride_fare(ride))),
             wb.Step(alight.pos, _octant(heading), 0, "在%s站下车" % alight.name)]
    length = int(round(ride.length))
    return wb.BusLink(BUS, "%06d" % line["id"], name, length, int(round(ride.seconds)), stops, steps,
                      wb.Shape.of(units))


def _walk_leg(city, a, b, letter, origin, arrive_text):
    net = city.walk_net
    if geo.dist(net.to_metres(a), net.to_metres(b)) < AT_STOP:
        return []
    route = walk_route(city, a, b)
    return walk_links(city, route, letter, origin, arrive_text) if route else []


def _walked(links):
    return sum(link.length for link in links if isinstance(link, wb.WalkLink))


def bus_reply(city, start, dest, limit=5, kind=0, dest_name=None):
    net = city.walk_net
    routes_out = []
    for plan in bus_plans(city, net.to_metres(start), net.to_metres(dest), None, kind):
        if plan.walk / WALK_DETOUR > MAX_WALK:
            continue  # no walk is shorter than the straight line
        links = []
        at, origin = start, "起点"
        for n, ride in enumerate(plan.rides):
            board = city.stops[ride.board]
            links += _walk_leg(city, at, tuple(board["pos"]), WALK if n == 0 else TRANSFER_WALK, origin,
                               "到达%s站" % board["name"])
            links.append(_ride_link(city, ride))
            alight = city.stops[ride.alight]
            at, origin = tuple(alight["pos"]), alight["name"] + "站"
        links += _walk_leg(city, at, dest, WALK, origin, "到达终点")
        # Ranked on the straight walk; kept on the walk as planned.
        if _walked(links) > MAX_WALK:
            continue
        routes_out.append(links)
        if len(routes_out) == limit:
            break
    if not routes_out:
        return wb.Reply(code=1)
    address, name = city.describe(dest)
    return wb.Reply(address=address, name=dest_name or name, routes=routes_out)
