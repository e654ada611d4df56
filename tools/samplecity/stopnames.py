"""Names of the sample city's bus stops, as stops are named in Chinese cities: after a
landmark beside the stop, the crossing road ("槐树路口"; "迎宾大街槐树路口" where another
stop has the short name), a bridge ("南苑桥", "南苑桥东" for a second stop at it), the mouth
of a lane ("凤鸣胡同北口"), a housing compound, a shop, or the road's middle ("迎宾大街中段",
once per road).

Every stop gets a name of its own place: of all (stop, name) pairs the nearest are taken
first, each name once, so that a plan never reads as a ride from a stop to another of the
same name. A stop here serves both directions of its lines, so no two stops share a name.

`name_stops(builder)` names the builder's bus stops; each stop carries "road", the road
its first line runs on there."""

import geo

JUNCTION_REACH = 250.0  # metres from a stop to the junction, the lane or the landmark named
SIDE_REACH = 600.0  # "南苑桥南": a stop this far from the bridge, on its south side
LANDMARK_REACH = 150.0
MOUTH_REACH = 150.0
COMPOUND_REACH = 250.0
SHOP_REACH = 250.0
# A name that adds a side ("东") or the stop's own road yields to the plain one.
SIDE_COST = 200.0
QUALIFIED_COST = 300.0
# Lanes and compounds lie a little off the road and are named a little less often.
MOUTH_WEIGHT = 1.3
COMPOUND_WEIGHT = 1.6
SHOP_WEIGHT = 2.0
MIDDLE_COST = 2000.0
SECTION_COST = 3000.0
# Landmarks that stops are named after; museums and the railway station stay the places
# their names find.
LANDMARKS = ("school", "hospital", "government", "shopping", "hotel")
SHOPS = ("restaurant",)
LANES = ("胡同", "巷", "里", "条")


def _side(origin, p):
    """"东", "西", "南" or "北": where p lies seen from origin, by the larger offset."""
    dx, dy = p[0] - origin[0], p[1] - origin[1]
    if abs(dx) >= abs(dy):
        return "东" if dx > 0 else "西"
    return "北" if dy > 0 else "南"


def _crossing_name(road):
    """The short name of a junction with this road: "槐树路口" of 槐树路, "青云街口" of
    青云街; None for a road that is no street (ramps, tunnel branches)."""
    if road.endswith("路"):
        return road[:-1] + "路口"
    if road.endswith("街"):
        return road + "口"
    return None


def _polygon_distance(p, poly):
    if geo.point_in_polygon(p, poly):
        return 0.0
    return min(geo.point_segment_distance(p, poly[k - 1], poly[k]) for k in range(len(poly)))


class _Candidates:
    def __init__(self):
        self.pairs = []  # (cost, stop, name)

    def add(self, cost, stop, name):
        if name and not name.endswith("站"):  # "在…站站乘坐" reads wrong
            self.pairs.append((cost, stop, name))


def _junctions(b, stop, at, road, nodes_of, out):
    for n in sorted(nodes_of.get(road, ())):
        junction = b.junctions.get(n)
        if junction is None:
            continue
        pos = b.nodes[n]["pos"]
        d = geo.dist(pos, at)
        if d > SIDE_REACH:
            continue
        side = _side(pos, at) if d > 1.0 else None
        if any(b.roads[r]["class"] <= 1 for r in junction["roads"]):
            names = [(junction["short"], 0.0)]
        else:
            others = [r for r in junction["roads"] if r != road]
            short = _crossing_name(b.roads[others[0]]["name"]) if others else None
            if short is None:
                continue
            names = [(short, 0.0), (b.roads[road]["name"] + short, QUALIFIED_COST)]
        for name, cost in names:
            if d <= JUNCTION_REACH:
                out.add(d + cost, stop, name)
            if side:
                out.add(d + cost + SIDE_COST, stop, name + side)


def _lane_mouths(b, stop, at, road, nodes_of, lanes, out):
    on_road = nodes_of.get(road, set())
    for lane in lanes:
        first, last = b.links[lane["links"][0]]["from"], b.links[lane["links"][-1]]["to"]
        for end, other in ((first, last), (last, first)):
            if end not in on_road:
                continue
            d = geo.dist(b.nodes[end]["pos"], at)
            if d <= MOUTH_REACH:
                side = _side(b.nodes[other]["pos"], b.nodes[end]["pos"])
                out.add(d * MOUTH_WEIGHT, stop, lane["name"] + side + "口")


def name_stops(b):
    nodes_of = {}
    for link in b.links:
        nodes_of.setdefault(link["road"], set()).update((link["from"], link["to"]))
    lanes = [r for r in b.roads if r["class"] >= 4 and r.get("links") and r["name"].endswith(LANES)]
    landmarks = [p for p in b.pois if p["category"] in LANDMARKS]
    shops = [p for p in b.pois if p["category"] in SHOPS]
    areas = [a for a in b.areas if a["kind"] in ("green", "campus") and a["name"]]
    out = _Candidates()
    for k, stop in enumerate(b.bus_stops):
        at, road = stop["pos"], stop["road"]
        road_name = b.roads[road]["name"]
        _junctions(b, k, at, road, nodes_of, out)
        _lane_mouths(b, k, at, road, nodes_of, lanes, out)
        for p in landmarks:
            d = geo.dist(p["pos"], at)
            if d <= LANDMARK_REACH:
                out.add(d, k, p["name"])
        for a in areas:
            d = _polygon_distance(at, a["polygon"])
            if d <= LANDMARK_REACH:
                out.add(d, k, a["name"])
        for c in b.compounds:
            d = geo.dist(c["pos"], at)
            if d <= COMPOUND_REACH:
                out.add(d * COMPOUND_WEIGHT, k, c["lines"][0])
        for p in shops:
            d = geo.dist(p["pos"], at)
            if d <= SHOP_REACH:
                out.add(d * SHOP_WEIGHT, k, p["name"])
        out.add(MIDDLE_COST, k, road_name + "中段")
        middle, _ = geo.point_at(b.roads[road]["points"], geo.length(b.roads[road]["points"]) / 2.0)
        out.add(SECTION_COST, k, road_name + _side(middle, at) + "段")
    names = [None] * len(b.bus_stops)
    taken = set()
    for _, k, name in sorted(out.pairs):
        if names[k] is None and name not in taken:
            names[k] = name
            taken.add(name)
    for k, name in enumerate(names):
        if name is None:
            raise ValueError("no name of its own for the bus stop at %s" % (b.bus_stops[k]["pos"],))
        b.bus_stops[k]["name"] = name
