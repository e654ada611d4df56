"""Drive routes on the sample city's road network.

The network is the link graph of world.json (nodes, links with their road, class, form of
way, one-way flag, construction and shape), so roads added to the world model are routed
on as they come. A route is found with a plain shortest-path search over directed links:
the fastest, the shortest, or an alternative that avoids the fastest route's links where
it can. One-way links are driven only in their direction, the start honours the
vehicle's heading, and no route turns back on the link it came along (except at a dead
end).

    net = RoadNetwork.load("world.json")
    route = plan(net, start, dest, condition=1, heading=90.0)   # positions in map units
    route = plan(net, start, dest, vias=[p, q])                 # through way points

A Route is a list of Pieces, each a stretch of one link in the direction of travel, with
the route's polyline in metres; routeguide.py turns it into a reply.
"""

import heapq
import json
import math

import geo
from geo import bearing

# Conditions (the request's route type and the route key).
FASTEST = 1
SHORTEST = 2
ALTERNATIVE = 3

# Links of the first route cost this much more when the alternative is searched.
ALTERNATIVE_PENALTY = 1.6
# Seconds added for turning at a junction when the fastest route is searched.
TURN_SECONDS = {"straight": 0.0, "slight": 3.0, "right": 8.0, "left": 15.0, "sharp": 20.0}
# A heading is honoured when the first stretch runs within this many degrees of it.
HEADING_TOLERANCE = 90.0


def turn_angle(before, after):
    """The change of bearing in (-180, 180]; positive turns right."""
    d = (after - before) % 360.0
    return d - 360.0 if d > 180.0 else d


def turn_class(angle):
    a = abs(angle)
    if a <= 20.0:
        return "straight"
    if a <= 60.0:
        return "slight"
    if a <= 135.0:
        return "right" if angle > 0 else "left"
    return "sharp"


def heading_from_ufodir(value):
    """The heading (degrees clockwise from north) of the request's direction word: an
    angle counter-clockwise from east in 1/65536 of a turn, offset by 16383."""
    turn = (value - 16383) % 65536
    return (360.0 - turn * 360.0 / 65535.0) % 360.0


def ufodir_from_heading(degrees):
    return (int((360.0 - degrees) / 360.0 * 65535) + 16383) % 65536


_dist = geo.dist


def point_along(points, s):
    """The point at distance s along a polyline, s kept inside it."""
    return geo.point_at(points, min(max(s, 0.0), geo.length(points)))[0]


def stretch_along(points, s0, s1):
    """The polyline from distance s0 to s1 along it, in that order (s1 < s0 runs back)."""
    lo, hi = min(s0, s1), max(s0, s1)
    part = geo.sub_polyline(points, lo, hi)
    return part if s0 <= s1 else list(reversed(part))


class Link:
    """One link of the network, its shape in metres from the city centre."""

    __slots__ = ("index", "id", "road", "frm", "to", "pts", "cum", "length", "cls", "fow", "speed", "oneway",
                 "construct", "name", "record")

    def __init__(self, index, record, pts):
        self.index = index
        self.id = record["id"]
        self.road = record["road"]
        self.frm = record["from"] - 1
        self.to = record["to"] - 1
        self.pts = pts
        self.cum = [0.0]
        for a, b in zip(pts, pts[1:]):
            self.cum.append(self.cum[-1] + _dist(a, b))
        self.length = self.cum[-1]
        self.cls = record["class"]
        self.fow = record.get("fow", 0)
        self.speed = record.get("speed", 40)
        self.oneway = record.get("oneway", 0)
        self.construct = record.get("construct", 0)
        self.name = record.get("name") or ""
        self.record = record

    def allows(self, forward):
        """One-way 1 runs along the shape, -1 (or 2) against it, 0 both ways."""
        if self.oneway == 0:
            return True
        return forward if self.oneway == 1 else not forward

    def point_at(self, s):
        return point_along(self.pts, s)

    def stretch(self, s0, s1):
        """The shape from s0 to s1 along the link, in that order (s1 < s0 runs backwards)."""
        return stretch_along(self.pts, s0, s1)

    def project(self, p):
        """(distance from p, position along the link) of the nearest point on the link."""
        best = (float("inf"), 0.0)
        for k in range(len(self.pts) - 1):
            a, b = self.pts[k], self.pts[k + 1]
            dx, dy = b[0] - a[0], b[1] - a[1]
            d2 = dx * dx + dy * dy
            t = 0.0 if d2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / d2))
            q = (a[0] + dx * t, a[1] + dy * t)
            d = _dist(p, q)
            if d < best[0]:
                best = (d, self.cum[k] + t * math.sqrt(d2))
        return best


class RoadNetwork:
    def __init__(self, world):
        self.world = world
        self.centre = tuple(world["centre"])
        self.upm = tuple(world["units_per_metre"])
        self.nodes = [self.to_metres(n["pos"]) for n in world["nodes"]]
        self.links = [Link(k, rec, [self.to_metres(p) for p in rec["points"]])
                      for k, rec in enumerate(world["links"])]
        self.at_node = {}  # node -> links touching it
        for link in self.links:
            self.at_node.setdefault(link.frm, []).append(link)
            if link.to != link.frm:
                self.at_node.setdefault(link.to, []).append(link)
        self.cameras = {}  # link index -> cameras on it
        for cam in world.get("cameras", []):
            self.cameras.setdefault(cam["link"] - 1, []).append(cam)
        self.junction_names = {j["node"] - 1: j["name"] for j in world.get("intersections", [])}
        self.node_kinds = {k: n["kind"] for k, n in enumerate(world["nodes"]) if "kind" in n}  # "toll"

    @classmethod
    def load(cls, path):
        with open(path, encoding="utf-8") as f:
            return cls(json.load(f))

    def to_metres(self, pos):
        return ((pos[0] - self.centre[0]) / self.upm[0], (pos[1] - self.centre[1]) / self.upm[1])

    def to_units(self, p):
        return (int(round(self.centre[0] + p[0] * self.upm[0])), int(round(self.centre[1] + p[1] * self.upm[1])))

    def degree(self, node):
        return len(self.at_node.get(node, ()))

    def snap(self, p):
        """The link nearest to p (metres) and the position along it."""
        best = None
        for link in self.links:
            d, s = link.project(p)
            if best is None or d < best[0]:
                best = (d, link, s)
        return best[1], best[2]

    def edges_from(self, node):
        """(link, forward) of every stretch that may be driven away from the node."""
        out = []
        for link in self.at_node.get(node, ()):
            if link.frm == node and link.allows(True):
                out.append((link, True))
            if link.to == node and link.allows(False):
                out.append((link, False))
        return out


class Piece:
    """A stretch of one link in the direction of travel, from s0 to s1 along the link."""

    __slots__ = ("link", "forward", "s0", "s1", "pts", "length", "end_node")

    def __init__(self, link, s0, s1, end_node=None):
        self.link = link
        self.forward = s1 >= s0
        self.s0 = s0
        self.s1 = s1
        self.pts = link.stretch(s0, s1)
        self.length = abs(s1 - s0)
        self.end_node = end_node  # the network node it ends at, None inside a link


class Route:
    def __init__(self, net, pieces, condition, start, dest):
        self.net = net
        self.pieces = pieces
        self.condition = condition
        self.start = start
        self.dest = dest
        self.polyline = []
        self.piece_start = []  # route distance at which each piece starts
        total = 0.0
        for piece in pieces:
            self.piece_start.append(total)
            for k, p in enumerate(piece.pts):
                if self.polyline and k == 0:
                    continue
                if self.polyline:
                    total += _dist(self.polyline[-1], p)
                self.polyline.append(p)
        self.length = total

    def point_at(self, s):
        return point_along(self.polyline, s)

    def stretch(self, s0, s1):
        return stretch_along(self.polyline, s0, s1)

    def bearing_at(self, s, before):
        """The direction of travel over about 20 m before (or after) route distance s."""
        if before:
            a, b = self.point_at(max(0.0, s - 20.0)), self.point_at(s)
        else:
            a, b = self.point_at(s), self.point_at(min(self.length, s + 20.0))
        if _dist(a, b) < 1e-6:
            return None
        return bearing(a, b)

    def piece_at(self, s):
        """The piece that covers route distance s (the earlier one at a boundary)."""
        # The boundaries are the polyline's: a piece's own length along its link can differ
        # from them by a little and would put s in the wrong piece.
        for k in range(len(self.pieces) - 1):
            if s <= self.piece_start[k + 1] + 1e-6:
                return k
        return len(self.pieces) - 1

    def time_to(self, s):
        """Seconds from the start to route distance s at the links' speeds."""
        t = 0.0
        for k, piece in enumerate(self.pieces):
            start = self.piece_start[k]
            if s <= start:
                break
            t += min(s - start, piece.length) / (piece.link.speed / 3.6)
        return t


# ---- search ---------------------------------------------------------------------------
_START, _DEST = -1, -2


class _Edge:
    __slots__ = ("link", "forward", "s0", "s1", "frm", "to", "key", "b_in", "b_out", "length")

    def __init__(self, link, s0, s1, frm, to):
        self.link = link
        self.forward = s1 >= s0
        self.s0, self.s1 = s0, s1
        self.frm, self.to = frm, to
        self.key = (link.index, self.forward, round(s0, 3), round(s1, 3))
        self.length = abs(s1 - s0)
        pts = link.stretch(s0, s1)
        self.b_in = _end_bearing(pts, True)   # leaving its start
        self.b_out = _end_bearing(pts, False)  # arriving at its end


def _end_bearing(pts, at_start):
    """Bearing over the first (or last) 20 m of a stretch, in the direction of travel."""
    seq = pts if at_start else list(reversed(pts))
    far = seq[-1]
    run = 0.0
    for a, b in zip(seq, seq[1:]):
        run += _dist(a, b)
        if run >= 20.0:
            far = b
            break
    if _dist(seq[0], far) < 1e-6:
        return None
    return bearing(seq[0], far) if at_start else bearing(far, seq[0])


class _Query:
    """The network with stretches from the start point and into the destination point
    added; the links they lie on can still be driven whole (round a loop, or back from a
    dead end)."""

    def __init__(self, net, start, dest, start_dirs):
        self.net = net
        ls, ss = start
        ld, sd = dest
        self.start_edges = []
        if ls.allows(True) and True in start_dirs:
            self.start_edges.append(_Edge(ls, ss, ls.length, _START, ls.to))
        if ls.allows(False) and False in start_dirs:
            self.start_edges.append(_Edge(ls, ss, 0.0, _START, ls.frm))
        self.into_dest = {}
        if ld.allows(True):
            self.into_dest.setdefault(ld.frm, []).append(_Edge(ld, 0.0, sd, ld.frm, _DEST))
        if ld.allows(False):
            self.into_dest.setdefault(ld.to, []).append(_Edge(ld, ld.length, sd, ld.to, _DEST))
        if ls is ld:
            if ss <= sd and ls.allows(True) and True in start_dirs:
                self.start_edges.append(_Edge(ls, ss, sd, _START, _DEST))
            if ss >= sd and ls.allows(False) and False in start_dirs:
                self.start_edges.append(_Edge(ls, ss, sd, _START, _DEST))
        self._base = {}

    def out(self, node):
        edges = list(self.into_dest.get(node, ()))
        for link, forward in self.net.edges_from(node):
            key = (link.index, forward)
            edge = self._base.get(key)
            if edge is None:
                edge = _Edge(link, 0.0, link.length, link.frm, link.to) if forward else \
                    _Edge(link, link.length, 0.0, link.to, link.frm)
                self._base[key] = edge
            edges.append(edge)
        return edges


def _cost(edge, previous, condition, penalised):
    length = edge.length
    if condition == SHORTEST:
        cost = length
    else:
        cost = length / (edge.link.speed / 3.6)
        if condition == ALTERNATIVE and edge.link.index in penalised:
            cost *= ALTERNATIVE_PENALTY
    if previous is not None and previous.b_out is not None and edge.b_in is not None:
        kind = turn_class(turn_angle(previous.b_out, edge.b_in))
        if condition == SHORTEST:
            cost += 0.0 if kind == "straight" else 1.0
        else:
            cost += TURN_SECONDS.get(kind, TURN_SECONDS["sharp"])
    return cost


def _search(net, start, dest, start_dirs, condition, penalised):
    query = _Query(net, start, dest, start_dirs)
    heap = []
    best = {}
    back = {}
    counter = 0
    for edge in query.start_edges:
        c = _cost(edge, None, condition, penalised)
        best[edge.key] = c
        back[edge.key] = (None, edge)
        heapq.heappush(heap, (c, counter, edge))
        counter += 1
    while heap:
        c, _, edge = heapq.heappop(heap)
        if c > best.get(edge.key, float("inf")):
            continue
        if edge.to == _DEST:
            path = []
            key = edge.key
            while key is not None:
                prev, e = back[key]
                path.append(e)
                key = prev
            return list(reversed(path))
        dead_end = net.degree(edge.to) <= 1
        for nxt in query.out(edge.to):
            if nxt.link is edge.link and nxt.forward != edge.forward and not dead_end:
                continue  # no turning back on the link just driven
            nc = c + _cost(nxt, edge, condition, penalised)
            if nc < best.get(nxt.key, float("inf")):
                best[nxt.key] = nc
                back[nxt.key] = (edge.key, nxt)
                heapq.heappush(heap, (nc, counter, nxt))
                counter += 1
    return None


def _start_directions(link, s, heading):
    if heading is None:
        return {True, False}
    dirs = set()
    for forward in (True, False):
        if not link.allows(forward):
            continue
        ahead = link.point_at(s + 15.0 if forward else s - 15.0)
        here = link.point_at(s)
        if _dist(ahead, here) < 1e-6:
            continue
        if abs(turn_angle(heading, bearing(here, ahead))) <= HEADING_TOLERANCE:
            dirs.add(forward)
    # A vehicle facing against a one-way street still has to leave the way it may.
    return dirs or {True, False}


def _legs(net, points, condition, heading, penalised):
    snaps = [net.snap(p) for p in points]
    edges = []
    dirs = None
    for k in range(len(snaps) - 1):
        start, dest = snaps[k], snaps[k + 1]
        if dirs is None:
            dirs = _start_directions(start[0], start[1], heading)
        leg = _search(net, start, dest, dirs, condition, penalised)
        if leg is None:
            return None, snaps
        edges += leg
        dirs = {leg[-1].forward}  # on from a way point without turning back
    return edges, snaps


def _pieces(edges):
    pieces = []
    for edge in edges:
        end_node = edge.to if edge.to >= 0 else None
        last = pieces[-1] if pieces else None
        if last and last.link is edge.link and last.forward == edge.forward and abs(last.s1 - edge.s0) < 1e-6:
            pieces[-1] = Piece(edge.link, last.s0, edge.s1, end_node)  # through a way point
        elif edge.length > 1e-6:
            pieces.append(Piece(edge.link, edge.s0, edge.s1, end_node))
    return pieces


def plan(net, start, dest, condition=FASTEST, heading=None, vias=()):
    """The route from start through the vias to dest (positions in map units), or None.
    heading is the vehicle's direction in degrees clockwise from north."""
    points = [net.to_metres(p) for p in [start] + list(vias) + [dest]]
    penalised = set()
    if condition == ALTERNATIVE:
        first, _ = _legs(net, points, FASTEST, heading, set())
        penalised = {e.link.index for e in first or ()}
    edges, snaps = _legs(net, points, condition, heading, penalised)
    if not edges:
        return None
    pieces = _pieces(edges)
    if not pieces:
        return None
    start_pt = snaps[0][0].point_at(snaps[0][1])
    dest_pt = snaps[-1][0].point_at(snaps[-1][1])
    return Route(net, pieces, condition, start_pt, dest_pt)


def plan_alternatives(net, start, dest, heading=None):
    """{condition: Route} for the three conditions that found a route."""
    out = {}
    for condition in (FASTEST, SHORTEST, ALTERNATIVE):
        route = plan(net, start, dest, condition, heading)
        if route:
            out[condition] = route
    return out
