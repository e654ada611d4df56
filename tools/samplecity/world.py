"""The sample city's world model: a city of about 12 x 12 km round the map's default
centre with a road hierarchy, water, parks, built-up areas, points of interest, bus lines
and speed cameras. Everything follows from the seed. The model is written as one JSON
file that the emitters of map blocks (and later road-network blocks, routes, cameras and
search replies) read."""

import bisect
import heapq
import itertools
import math
import random

import features
import geo
import roundabout
import stopnames
from mapcodes import CATEGORIES, CATEGORY_TOPS
from names import POI_NAMES, NamePool

HALF = 6000.0  # the city runs from -HALF to HALF metres both ways
ROAD_END = 5900.0

ARTERIALS = [-4200.0, -1500.0, 0.0, 1500.0, 4200.0]
SECONDARIES = [-5600.0, -3300.0, -750.0, 750.0, 3300.0, 5600.0]
RINGS = [(2400.0, 300.0, "内环路"), (5000.0, 600.0, "外环路")]
GRID_LINES = sorted(ARTERIALS + SECONDARIES + [-5000.0, -2400.0, 2400.0, 5000.0])

# Road classes: speed in km/h and form of way.
SPEED = {0: 100, 1: 80, 2: 60, 3: 50, 4: 40, 6: 30, 7: 20}
FOW = {0: 1, 1: 1, 2: 2, 3: 3, 4: 3, 6: 6, 7: 3}

CONSTRUCT_BRIDGE = 1
CONSTRUCT_TUNNEL = 2

RIVER_WIDTH = 90.0
OVERSHOOT = 80.0  # street ends are drawn past the bounding road and trimmed back to it

DISTRICTS = [  # code, name, quadrant (sign of x, sign of y)
    (110101, "安和区", (-1, 1)),
    (110102, "清源区", (1, 1)),
    (110105, "永宁区", (-1, -1)),
    (110106, "兴华区", (1, -1)),
]
DISTRICT_SPLIT = (-300.0, 400.0)
CITY_CODE = 110100
CITY_NAME = "北平市"

# Administrative areas of the area service: bands from south-west to north-east (x + y
# below the bound, in metres). Those of the neighbouring province cut off only the city's
# south-west corner, so that the city's places, its start and its searches lie in 北平市,
# while a drive from that corner to the north-east still crosses a city border inside one
# province and then a province border. (code, province, city, upper bound of x + y)
ADMIN_AREAS = [
    (130100, "燕山省", "清河市", -10000.0),
    (130200, "燕山省", "永安市", -8500.0),
    (110000, "北平市", "北平市", None),
]
ADMIN_REACH = 9000.0  # the bands reach past the city on every side

# Camera type codes of the camera service by world camera kind (speed, red light, other),
# taken in turn, so that the city holds every type group and a few types that are never
# warned of (9, 10, 12, 14 and above 15).
EEYE_TYPES = {1: (4, 5, 6), 2: (1, 2, 3), 3: (0, 7, 11, 8, 13, 9, 15, 0, 10, 12, 14, 16)}


def _river_centre():
    pts = []
    x = -6300.0
    while x <= 6300.0 + 1e-6:
        y = 2900.0 - (x + 6300.0) * 0.492 + 250.0 * math.sin(x / 900.0)
        pts.append((x, y))
        x += 150.0
    return pts


def _blob(cx, cy, r, rng, n=40):
    p1, p2 = rng.uniform(0, 6.28), rng.uniform(0, 6.28)
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        rr = r * (1 + 0.12 * math.sin(3 * a + p1) + 0.06 * math.sin(5 * a + p2))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def _rounded_square(half, radius):
    pts = []
    corners = [(half - radius, -half + radius, -90), (half - radius, half - radius, 0),
               (-half + radius, half - radius, 90), (-half + radius, -half + radius, 180)]
    for cx, cy, start in corners:
        for k in range(4):
            a = math.radians(start + 30 * k)
            pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    pts.append(pts[0])
    return pts


def _wavy(fixed, start, end, step, amplitude, phase, vertical):
    pts = []
    n = max(1, int(round((end - start) / step)))
    for k in range(n + 1):
        t = start + (end - start) * k / n
        off = amplitude * math.sin(t / 1700.0 + phase)
        pts.append((fixed + off, t) if vertical else (t, fixed + off))
    return pts


class SegmentIndex:
    """Road segments by grid cell, for finding crossings quickly."""

    CELL = 300.0

    def __init__(self):
        self.cells = {}

    def _keys(self, a, b):
        x0, x1 = sorted((a[0], b[0]))
        y0, y1 = sorted((a[1], b[1]))
        for i in range(int(math.floor(x0 / self.CELL)), int(math.floor(x1 / self.CELL)) + 1):
            for j in range(int(math.floor(y0 / self.CELL)), int(math.floor(y1 / self.CELL)) + 1):
                yield i, j

    def add(self, road_index, seg_index, a, b):
        for key in self._keys(a, b):
            self.cells.setdefault(key, []).append((road_index, seg_index))

    def near(self, a, b):
        found = set()
        for key in self._keys(a, b):
            found.update(self.cells.get(key, ()))
        return sorted(found)


class WorldBuilder:
    def __init__(self, seed):
        self.seed = seed
        self.rng = random.Random(seed)
        self.names = NamePool(self.rng)
        self.roads = []  # dicts with metre polylines while building
        self.nodes = []
        self.links = []
        self.areas = []
        self.lines = []
        self.pois = []
        self.lakes = []

    # ---- water, parks and the other areas -------------------------------------------
    def make_water(self):
        centre = _river_centre()
        self.river_centre = centre
        left = geo.offset_polyline(centre, RIVER_WIDTH / 2)
        right = geo.offset_polyline(centre, -RIVER_WIDTH / 2)
        self.river = left + list(reversed(right))
        self.areas.append({"kind": "water", "name": "青龙河", "polygon": self.river, "major": True})
        lakes = [("镜湖", -1125.0, 1950.0, 290.0), ("明湖", 2850.0, 0.0, 320.0),
                 ("北海子", -3750.0, 3750.0, 370.0)]
        for name, cx, cy, r in lakes:
            blob = _blob(cx, cy, r, self.rng)
            self.lakes.append((name, blob))
            self.areas.append({"kind": "water", "name": name, "polygon": blob, "major": r > 300})
        island = _blob(-3750.0, 3760.0, 95.0, self.rng, n=16)
        self.areas.append({"kind": "island", "name": "蓬莱岛", "polygon": island, "major": False})
        self.tunnel_lake = self.lakes[1][1]
        # A canal from the first lake down to the river.
        canal = [(-1125.0, 1650.0), (-1110.0, 1300.0), (-1150.0, 900.0), (-1120.0, 300.0)]
        self.lines.append({"kind": "canal", "name": "玉带河", "points": canal})

    def _cells(self):
        for i in range(len(GRID_LINES) - 1):
            for j in range(len(GRID_LINES) - 1):
                yield i, j, (GRID_LINES[i], GRID_LINES[j], GRID_LINES[i + 1], GRID_LINES[j + 1])

    def _cell_has_lake(self, rect):
        for _, blob in self.lakes:
            cx = sum(p[0] for p in blob) / len(blob)
            cy = sum(p[1] for p in blob) / len(blob)
            if rect[0] < cx < rect[2] and rect[1] < cy < rect[3]:
                return True
        return False

    def make_areas(self):
        rng = self.rng
        self.park_cells = set()
        for i, j, rect in self._cells():
            if self._cell_has_lake(rect):
                self.park_cells.add((i, j))
        # Two more parks in cells without a lake.
        candidates = [(i, j) for i, j, _ in self._cells() if (i, j) not in self.park_cells
                      and 2 <= i <= len(GRID_LINES) - 4 and 2 <= j <= len(GRID_LINES) - 4]
        for cell in rng.sample(candidates, 2):
            self.park_cells.add(cell)
        self.landuse_cells = {}
        for i, j, rect in self._cells():
            inset = (rect[0] + 35, rect[1] + 35, rect[2] - 35, rect[3] - 35)
            poly = [(inset[0], inset[1]), (inset[2], inset[1]), (inset[2], inset[3]), (inset[0], inset[3])]
            if (i, j) in self.park_cells:
                self.areas.append({"kind": "green", "name": self.names.word() + "公园", "polygon": poly,
                                   "major": True})
                continue
            cx, cy = (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2
            r = max(abs(cx), abs(cy))
            roll = rng.random()
            if r < 1500:
                kind = "commercial" if roll < 0.5 else ("residential" if roll < 0.9 else "campus")
            elif r < 3500:
                kind = "residential" if roll < 0.6 else ("commercial" if roll < 0.8 else "campus")
            else:
                kind = "residential" if roll < 0.5 else ("industrial" if roll < 0.8 else "campus")
            self.landuse_cells[(i, j)] = (kind, rect)
            area = {"kind": kind, "name": None, "polygon": poly, "major": False}
            if kind == "campus":
                area["name"] = self.names.word() + rng.choice(["大学", "学院", "研究院"])
            self.areas.append(area)
        city = _rounded_square(5300.0, 900.0)[:-1]
        self.areas.append({"kind": "city", "name": CITY_NAME, "code": CITY_CODE, "polygon": city, "major": True})
        for code, name, (sx, sy) in DISTRICTS:
            x0, y0 = DISTRICT_SPLIT
            xs = (x0, HALF) if sx > 0 else (-HALF, x0)
            ys = (y0, HALF) if sy > 0 else (-HALF, y0)
            poly = [(xs[0], ys[0]), (xs[1], ys[0]), (xs[1], ys[1]), (xs[0], ys[1])]
            self.areas.append({"kind": "district", "name": name, "code": code, "polygon": poly,
                               "major": True})
        # District borders run along the two split lines; the city border round the city.
        self.lines.append({"kind": "district_boundary", "name": None,
                           "points": [(DISTRICT_SPLIT[0], -HALF), (DISTRICT_SPLIT[0], HALF)]})
        self.lines.append({"kind": "district_boundary", "name": None,
                           "points": [(-HALF, DISTRICT_SPLIT[1]), (HALF, DISTRICT_SPLIT[1])]})
        border = [(-HALF, -HALF), (HALF, -HALF), (HALF, HALF), (-HALF, HALF), (-HALF, -HALF)]
        self.lines.append({"kind": "city_boundary", "name": None, "points": border})

    def make_railway(self):
        pts = [(x, 3000.0 + 150.0 * math.sin(x / 2500.0)) for x in range(-6300, 6301, 300)]
        self.lines.append({"kind": "railway", "name": "北环铁路", "points": pts})
        sx = 600.0
        sy = 3000.0 + 150.0 * math.sin(sx / 2500.0)
        self.station = (sx, sy - 80.0)
        poly = [(sx - 160, sy - 140), (sx + 160, sy - 140), (sx + 160, sy - 20), (sx - 160, sy - 20)]
        self.areas.append({"kind": "transport", "name": None, "polygon": poly, "major": False})

    # ---- roads ----------------------------------------------------------------------
    def _road(self, name, cls, points, oneway=0, number=None, closed=False):
        self.roads.append({"name": name, "class": cls, "points": points, "oneway": oneway,
                           "number": number, "closed": closed})

    def _crosses_lake(self, points):
        for _, blob in self.lakes:
            if any(geo.point_in_polygon(p, blob) for p in points):
                return True
            for a, b in zip(points, points[1:]):
                for k in range(len(blob)):
                    if geo.segment_intersection(a, b, blob[k - 1], blob[k]):
                        return True
        return False

    def make_roads(self):
        rng = self.rng
        for half, radius, name in RINGS:
            self._road(name, 1, _rounded_square(half, radius), closed=True)
        self._road("东郊高速", 0, [(2280.0, 2280.0), (3400.0, 3200.0), (4600.0, 4100.0), (5600.0, 4900.0),
                                   (6400.0, 5500.0)], number="S12")
        self._road("西山高速", 0, [(-2300.0, 600.0), (-3400.0, 700.0), (-4600.0, 900.0), (-5600.0, 1150.0),
                                   (-6400.0, 1400.0)], number="G5")
        for k, x in enumerate(ARTERIALS):
            name = "中轴路" if x == 0 else self.names.word() + rng.choice(["路", "北路"])
            self._road(name, 2, _wavy(x, -ROAD_END, ROAD_END, 300.0, 25.0, k, True))
        for k, y in enumerate(ARTERIALS):
            name = "迎宾大街" if y == 0 else self.names.word() + "大街"
            self._road(name, 2, _wavy(y, -ROAD_END, ROAD_END, 300.0, 25.0, k + 3, False))
            if y == 0:
                self.tunnel_road = len(self.roads) - 1
                self.tunnel_roads = {self.tunnel_road}
        for k, x in enumerate(SECONDARIES):
            self._road(self.names.word() + "路", 3, _wavy(x, -ROAD_END, ROAD_END, 400.0, 12.0, k, True))
        for k, y in enumerate(SECONDARIES):
            self._road(self.names.word() + "街", 3, _wavy(y, -ROAD_END, ROAD_END, 400.0, 12.0, k, False))
        # Streets inside the cells; the centre also gets one-way alleys.
        for i, j, rect in self._cells():
            x0, y0, x1, y1 = rect
            if max(abs(x0), abs(x1), abs(y0), abs(y1)) > 5600:
                continue
            inner = max(abs(x0), abs(x1)) <= 2400 and max(abs(y0), abs(y1)) <= 2400
            if (i, j) in self.park_cells:
                continue
            mx = (x0 + x1) / 2 + rng.uniform(-60, 60)
            my = (y0 + y1) / 2 + rng.uniform(-60, 60)
            if inner or rng.random() < 0.7:
                pts = [(mx, y0 - OVERSHOOT), (mx + rng.uniform(-20, 20), my), (mx, y1 + OVERSHOOT)]
                if not self._crosses_lake(pts) and not features.reserved(pts):
                    self._road(self.names.word() + "胡同" if inner else self.names.word() + "巷", 4, pts,
                               oneway=1 if rng.random() < 0.2 else 0)
            if inner or rng.random() < 0.6:
                pts = [(x0 - OVERSHOOT, my), (mx, my + rng.uniform(-20, 20)), (x1 + OVERSHOOT, my)]
                if not self._crosses_lake(pts) and not features.reserved(pts):
                    self._road(self.names.word() + "里", 4, pts, oneway=1 if rng.random() < 0.2 else 0)
            if max(abs(x0), abs(x1)) <= 1500 and max(abs(y0), abs(y1)) <= 1500:
                for q, direction in ((0.25, 1), (0.75, -1)):
                    ay = y0 + (y1 - y0) * q
                    pts = [(x0 - OVERSHOOT, ay), (x1 + OVERSHOOT, ay)]
                    if direction < 0:
                        pts.reverse()
                    if not self._crosses_lake(pts) and not features.reserved(pts):
                        self._road(self.names.word() + "条", 7, pts, oneway=1)
        features.add_features(self)

    # ---- the road network -----------------------------------------------------------
    def _joinable(self, ra, rb):
        """Whether two crossing roads meet in a junction: a road that names the roads
        it joins meets only those; otherwise by class."""
        a, b = self.roads[ra], self.roads[rb]
        if "joins" in a or "joins" in b:
            return rb in a.get("joins", ()) or ra in b.get("joins", ())
        return self._connects(a["class"], b["class"])

    @staticmethod
    def _connects(ca, cb):
        lo, hi = min(ca, cb), max(ca, cb)
        if lo == 0:
            return hi <= 2
        if lo == 1:
            return hi <= 3
        return True

    def make_network(self):
        index = SegmentIndex()
        for r, road in enumerate(self.roads):
            pts = road["points"]
            road["cum"] = [0.0]
            for k in range(len(pts) - 1):
                index.add(r, k, pts[k], pts[k + 1])
                road["cum"].append(road["cum"][-1] + geo.dist(pts[k], pts[k + 1]))
            road["splits"] = []  # (distance along, node index or None, construct change)
        node_at = {}

        def node_for(p):
            key = (round(p[0] / 2.0), round(p[1] / 2.0))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    found = node_at.get((key[0] + dx, key[1] + dy))
                    if found is not None:
                        return found
            self.nodes.append({"pos": p})
            node_at[key] = len(self.nodes) - 1
            return node_at[key]

        for r, road in enumerate(self.roads):
            pts = road["points"]
            for k in range(len(pts) - 1):
                for r2, k2 in index.near(pts[k], pts[k + 1]):
                    if r2 <= r:
                        continue
                    other = self.roads[r2]
                    if not self._joinable(r, r2):
                        continue
                    q = other["points"]
                    hit = geo.segment_intersection(pts[k], pts[k + 1], q[k2], q[k2 + 1])
                    if not hit:
                        continue
                    p = geo.lerp(pts[k], pts[k + 1], hit[0])
                    n = node_for(p)
                    road["splits"].append((road["cum"][k] + hit[0] * geo.dist(pts[k], pts[k + 1]), n))
                    other["splits"].append((other["cum"][k2] + hit[1] * geo.dist(q[k2], q[k2 + 1]), n))

        for road in self.roads:
            for s, kind in road.get("extra_nodes", ()):
                n = node_for(geo.point_at(road["points"], s)[0])
                self.nodes[n]["kind"] = kind
                road["splits"].append((s, n))

        for r, road in enumerate(self.roads):
            self._trim(road)
            total = road["cum"][-1]
            splits = sorted(set(road["splits"]))
            if road["closed"]:
                if not splits:
                    splits = [(0.0, node_for(road["points"][0]))]
                # A ring starts and ends at its first junction.
                first_s, first_n = splits[0]
                pts = geo.sub_polyline(road["points"], first_s, total) + geo.sub_polyline(
                    road["points"], 0.0, first_s)[1:]
                road["points"] = pts
                road["cum"] = [0.0]
                for k in range(len(pts) - 1):
                    road["cum"].append(road["cum"][-1] + geo.dist(pts[k], pts[k + 1]))
                splits = [(s - first_s, n) for s, n in splits] + [(road["cum"][-1], first_n)]
            else:
                if not splits or splits[0][0] > 1e-6:
                    splits.insert(0, (0.0, node_for(road["points"][0])))
                if splits[-1][0] < road["cum"][-1] - 1e-6:
                    splits.append((road["cum"][-1], node_for(road["points"][-1])))
            splits = self._construct_splits(r, road, splits, node_for)
            road["links"] = []
            for (sa, na, ca), (sb, nb, _) in zip(splits, splits[1:]):
                if sb - sa < 0.5 or na == nb:
                    continue
                pts = geo.sub_polyline(road["points"], sa, sb)
                self.links.append({"road": r, "from": na, "to": nb, "points": pts, "length": sb - sa,
                                   "construct": ca})
                road["links"].append(len(self.links) - 1)

    def _trim(self, road):
        """Cuts street ends that run past the last road they meet."""
        if road["closed"] or not road["splits"]:
            return
        pts = road["points"]
        total = road["cum"][-1]
        first = min(s for s, _ in road["splits"])
        last = max(s for s, _ in road["splits"])
        start = first if first < OVERSHOOT * 1.5 else 0.0
        end = last if total - last < OVERSHOOT * 1.5 else total
        if start == 0.0 and end == total:
            return
        road["points"] = geo.sub_polyline(pts, start, end)
        road["splits"] = [(s - start, n) for s, n in road["splits"] if start - 1e-6 <= s <= end + 1e-6]
        road["cum"] = [0.0]
        for k in range(len(road["points"]) - 1):
            road["cum"].append(road["cum"][-1] + geo.dist(road["points"][k], road["points"][k + 1]))

    def _construct_splits(self, r, road, splits, node_for):
        """Adds nodes where the road enters or leaves the river (a bridge) or, for the
        tunnel road, the lake it passes under; returns (distance, node, construct)."""
        pts = road["points"]
        cuts = []
        areas = [(self.river, CONSTRUCT_BRIDGE)]
        if r in self.tunnel_roads:
            areas.append((self.tunnel_lake, CONSTRUCT_TUNNEL))
        for poly, _ in areas:
            for k in range(len(pts) - 1):
                for m in range(len(poly)):
                    hit = geo.segment_intersection(pts[k], pts[k + 1], poly[m - 1], poly[m])
                    if hit:
                        s = road["cum"][k] + hit[0] * geo.dist(pts[k], pts[k + 1])
                        cuts.append((s, node_for(geo.lerp(pts[k], pts[k + 1], hit[0]))))
        merged = sorted(set(splits + cuts))
        out = []
        for k, (s, n) in enumerate(merged):
            construct = 0
            if k + 1 < len(merged):
                mid, _ = geo.point_at(pts, (s + merged[k + 1][0]) / 2)
                for poly, kind in areas:
                    if geo.point_in_polygon(mid, poly):
                        construct = kind
            out.append((s, n, construct))
        return out

    # ---- points of interest, bus lines, cameras ---------------------------------------
    def _district_of(self, p):
        for code, name, (sx, sy) in DISTRICTS:
            if (p[0] >= DISTRICT_SPLIT[0]) == (sx > 0) and (p[1] >= DISTRICT_SPLIT[1]) == (sy > 0):
                return code, name
        return DISTRICTS[0][0], DISTRICTS[0][1]

    def _nearest_road(self, p, max_class=4):
        best = (1e18, None)
        for link in self.links:
            road = self.roads[link["road"]]
            if road["class"] > max_class:
                continue
            pts = link["points"]
            for a, b in zip(pts, pts[1:]):
                d = geo.point_segment_distance(p, a, b)
                if d < best[0]:
                    best = (d, road)
        return best[1]

    def _add_poi(self, category, name, p, importance=0, extra=None):
        kind, code, _ = CATEGORIES[category]
        district_code, district = self._district_of(p)
        road = self._nearest_road(p)
        number = 1 + int(self.rng.random() * 180)
        poi = {"name": name, "category": category, "code": code, "kind": kind, "pos": p,
               "district": district_code, "importance": importance,
               "address": "%s%s%d号" % (district, road["name"] if road else "", number),
               "phone": "010-6%03d%04d" % (self.rng.randrange(1000), self.rng.randrange(10000))}
        if extra:
            poi.update(extra)
        self.pois.append(poi)
        return poi

    def _poi_name(self, category):
        word = self.names.word()
        suffix = self.rng.choice(POI_NAMES[category])
        if category == "bank":
            return word + suffix.replace("银行", "银行" + self.names.word() if suffix != "信用社" else "")
        return word + suffix

    def make_pois(self):
        rng = self.rng
        by_use = {
            "commercial": (["restaurant", "shopping", "bank", "hotel", "restaurant"], 4, 6),
            "residential": (["restaurant", "shopping", "parking"], 1, 3),
            "campus": (["school"], 1, 2),
            "industrial": (["gas", "parking"], 0, 1),
        }
        hospitals = 0
        for (i, j), (use, rect) in sorted(self.landuse_cells.items()):
            cats, lo, hi = by_use[use]
            for _ in range(rng.randint(lo, hi)):
                cat = rng.choice(cats)
                p = _frontage_point(rect, rng)
                importance = 2 if cat == "school" and rng.random() < 0.3 else (1 if rng.random() < 0.25 else 0)
                self._add_poi(cat, self._poi_name(cat), p, importance)
            if use == "residential":
                # A compound name in two lines, as the map labels housing estates.
                name = self.names.word() + rng.choice(["家园", "小区", "新村", "花园"])
                part = rng.choice(["（东区）", "（西区）", "１号院", "２号院", "北区"])
                cx, cy = (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2
                self.compounds.append({"lines": [name, part], "pos": (cx, cy + 40)})
            if use in ("commercial", "residential") and hospitals < 5 and rng.random() < 0.12:
                hospitals += 1
                self._add_poi("hospital", self._poi_name("hospital"), _frontage_point(rect, rng), 2)
        # Names with full-width letters and digits and an ideographic space, as shops write them.
        specials = [("万和大厦Ａ座", "shopping"), ("东门　停车场", "parking"), ("第１百货", "shopping"),
                    ("星光影城（Ｂ座）", "scenic")]
        commercial = [rect for use, rect in self.landuse_cells.values() if use == "commercial"]
        for name, cat in specials:
            self._add_poi(cat, name, _frontage_point(rng.choice(commercial), rng), 1)
        # Petrol stations beside the arterials, museums by the parks, the railway station.
        for k in range(6):
            x = rng.choice(ARTERIALS)
            y = rng.uniform(-5000, 5000)
            self._add_poi("gas", self._poi_name("gas"), (x + 30.0, y), 1)
        for area in self.areas:
            if area["kind"] == "green":
                p = area["polygon"][0]
                self._add_poi("scenic", self._poi_name("scenic"), (p[0] + 60, p[1] + 60), 1)
        self._add_poi("station", "城北站", self.station, 2)

    def make_bus_lines(self):
        graph = {}
        for k, link in enumerate(self.links):
            if self.roads[link["road"]]["class"] > 3:
                continue
            graph.setdefault(link["from"], []).append((link["length"], link["to"], k))
            if not self.roads[link["road"]]["oneway"]:
                graph.setdefault(link["to"], []).append((link["length"], link["from"], k))

        def nearest_node(p):
            return min(graph, key=lambda n: geo.dist(self.nodes[n]["pos"], p))

        def path(points):
            links = []
            for a, b in zip(points, points[1:]):
                links += _dijkstra(graph, nearest_node(a), nearest_node(b))
            return links

        plans = [("1路", [(-5600, 0), (5600, 0)]), ("4路", [(0, -5600), (0, 5600)]),
                 ("52路", [(-5600, 1500), (5600, 1500)]), ("107路", [(-4200, -4200), (-4200, 1500), (4200, 4200)]),
                 ("特8路", [(-2400, -2400), (2400, -2400), (2400, 2400), (-2400, 2400), (-2400, -2400)]),
                 ("夜3路", [(1500, -5600), (1500, 5600)])]
        self.bus_lines = []
        self.bus_stops = []
        stop_at = {}
        for name, waypoints in plans:
            link_ids = path(waypoints)
            shape = self._path_shape(link_ids, nearest_node(waypoints[0]))
            ends = list(itertools.accumulate(self.links[k]["length"] for k in link_ids))
            stops = []
            total = geo.length(shape)
            s = 0.0
            while s <= total:
                p, _ = geo.point_at(shape, s)
                key = (round(p[0] / 60.0), round(p[1] / 60.0))
                if key not in stop_at:
                    stop_at[key] = len(self.bus_stops)
                    link = link_ids[min(bisect.bisect_left(ends, s), len(link_ids) - 1)]
                    # Named once every stop is placed; the place's name follows then.
                    self.bus_stops.append({"name": None, "pos": p, "lines": [], "road": self.links[link]["road"],
                                           "poi": self._add_poi("bus_stop", None, p, 0)})
                stop = stop_at[key]
                if name not in self.bus_stops[stop]["lines"]:
                    self.bus_stops[stop]["lines"].append(name)
                stops.append(stop)
                s += 520.0
            self.bus_lines.append({"name": name, "links": link_ids, "stops": stops, "shape": shape,
                                   "first": "05:30", "last": "23:00" if not name.startswith("夜") else "04:30",
                                   "fare": 2 if not name.startswith("特") else 3})
        stopnames.name_stops(self)
        for stop in self.bus_stops:
            stop.pop("poi")["name"] = stop["name"] + "公交站"

    def _path_shape(self, link_ids, start):
        shape = []
        at = start
        for k in link_ids:
            link = self.links[k]
            pts = link["points"] if link["from"] == at else list(reversed(link["points"]))
            at = link["to"] if link["from"] == at else link["from"]
            shape += pts if not shape else pts[1:]
        return shape

    def name_intersections(self):
        roads_at = {}
        for link in self.links:
            for n in (link["from"], link["to"]):
                roads_at.setdefault(n, set()).add(link["road"])
        self.junctions = {}
        for n, roads in sorted(roads_at.items()):
            named = sorted({r for r in roads if self.roads[r]["class"] <= 3},
                           key=lambda r: (self.roads[r]["class"], r))
            if len(named) < 2:
                continue
            if any(self.roads[r]["class"] <= 1 for r in named):
                word = self.names.word()
                name = short = word if word.endswith("桥") else word + "桥"  # 板桥, not 板桥桥
            else:
                first, second = self.roads[named[0]]["name"], self.roads[named[1]]["name"]
                name = "%s与%s交叉口" % (first, second)
                short = (second[:-1] if second.endswith("路") else second) + "路口"
            self.junctions[n] = {"name": name, "short": short, "roads": named}

    def make_cameras(self):
        rng = self.rng
        self.cameras = []
        for r, road in enumerate(self.roads):
            if road["class"] > 2:
                continue
            run = rng.uniform(300, 900)
            for k in road["links"]:
                link = self.links[k]
                if link["construct"] == CONSTRUCT_TUNNEL:
                    run -= link["length"]
                    continue
                run -= link["length"]
                if run > 0:
                    continue
                run = rng.uniform(1200, 1800)
                pts = link["points"]
                forward = road["oneway"] or rng.random() < 0.5
                if link["length"] > 120 and link["to"] in self.junctions:
                    kind = 2  # red light, just before the junction
                    s = link["length"] - 30.0 if forward else 30.0
                else:
                    kind = 1 if road["class"] <= 1 or rng.random() < 0.7 else 3
                    s = link["length"] / 2
                p, seg = geo.point_at(pts, s)
                a, b = pts[seg], pts[seg + 1]
                heading = geo.bearing(a, b) if forward else geo.bearing(b, a)
                self.cameras.append({"pos": p, "link": k, "type": kind, "speed": _speed(road),
                                     "heading": round(heading, 1)})

    def eeye_records(self):
        """The cameras as the camera service hands them out: type code, maker, the road
        class of the watched link and the watched direction in whole degrees."""
        taken = {}
        out = []
        for i, c in enumerate(self.cameras):
            codes = EEYE_TYPES[c["type"]]
            n = taken.get(c["type"], 0)
            taken[c["type"]] = n + 1
            code = codes[n % len(codes)]
            link = self.links[c["link"]]
            out.append({"camera": i + 1, "pos": list(geo.to_int_units(*c["pos"])), "type": code,
                        "speed": c["speed"] if 4 <= code <= 6 else 0, "factory": 1 + i % 3,
                        "level": self.roads[link["road"]]["class"], "angle": int(round(c["heading"])) % 360})
        return out

    # ---- output ---------------------------------------------------------------------
    def build(self):
        self.compounds = []
        self.make_water()
        self.make_areas()
        self.make_railway()
        self.make_roads()
        self.make_network()
        self.name_intersections()
        self.make_pois()
        self.make_bus_lines()
        self.make_cameras()
        self.make_islets()
        roundabout.add_roundabout(self)
        return self.model()

    def make_islets(self):
        """Two islets offshore, south of the city, whose names the map shows at all its far
        scales: some 420 km and 840 km away and 440 km apart, so that their names stand clear
        of the city's and of each other's from 1:100000 out to 1:1000000, where they are not
        forced and show only with room of their own. Fixed shapes, and made last, so nothing
        else of the city changes."""
        for name, cx, cy, r in (("钓鱼岛", 60000.0, -420000.0, 450.0), ("赤尾屿", -60000.0, -840000.0, 350.0)):
            outline = [(cx + r * math.cos(k * math.pi / 4), cy + r * math.sin(k * math.pi / 4)) for k in range(8)]
            self.areas.append({"kind": "island", "name": name, "polygon": outline, "major": False})

    def model(self):
        def pos(p):
            return list(geo.to_int_units(*p))

        def poly(points):
            return [pos(p) for p in points]

        roads = []
        for r, road in enumerate(self.roads):
            roads.append({"id": r + 1, "name": road["name"], "class": road["class"], "fow": _fow(road),
                          "speed": _speed(road), "oneway": road["oneway"], "number": road["number"],
                          "links": [k + 1 for k in road["links"]]})
        links = []
        for k, link in enumerate(self.links):
            road = self.roads[link["road"]]
            links.append({"id": k + 1, "road": link["road"] + 1, "from": link["from"] + 1, "to": link["to"] + 1,
                          "points": poly(link["points"]), "length": round(link["length"], 1),
                          "class": road["class"], "fow": _fow(road), "speed": _speed(road),
                          "oneway": road["oneway"], "construct": link["construct"], "name": road["name"]})
        categories = []
        for top, (code, name) in sorted(CATEGORY_TOPS.items()):
            children = [{"code": c[1], "name": c[2]} for c in sorted(CATEGORIES.values(), key=lambda c: c[1])
                        if c[1] // 100000 == top]
            categories.append({"code": code, "name": name, "childs": children})
        return {
            "seed": self.seed,
            "centre": [geo.CENTRE_LON, geo.CENTRE_LAT],
            "city": {"code": CITY_CODE, "name": CITY_NAME},
            "units_per_metre": [geo.LON_UNITS_PER_METRE, geo.LAT_UNITS_PER_METRE],
            "nodes": [dict({"id": n + 1, "pos": pos(node["pos"])}, **({"kind": node["kind"]} if "kind" in node else {}))
                      for n, node in enumerate(self.nodes)],
            "roads": roads,
            "links": links,
            "intersections": [{"node": n + 1, "name": j["name"], "roads": [r + 1 for r in j["roads"]]}
                              for n, j in sorted(self.junctions.items())],
            "areas": [{"id": k + 1, "kind": a["kind"], "name": a["name"], "code": a.get("code"),
                       "major": a["major"], "polygon": poly(a["polygon"])} for k, a in enumerate(self.areas)],
            "lines": [{"kind": l["kind"], "name": l["name"], "points": poly(l["points"])} for l in self.lines],
            "compounds": [{"lines": c["lines"], "pos": pos(c["pos"])} for c in self.compounds],
            "pois": [dict({k: v for k, v in p.items() if k != "pos"}, id=i + 1, pos=pos(p["pos"]))
                     for i, p in enumerate(self.pois)],
            "bus_stops": [{"id": i + 1, "name": s["name"], "pos": pos(s["pos"]), "lines": s["lines"]}
                          for i, s in enumerate(self.bus_stops)],
            "bus_lines": [{"id": i + 1, "name": b["name"], "links": [k + 1 for k in b["links"]],
                           "stops": [s + 1 for s in b["stops"]], "shape": poly(b["shape"]), "first": b["first"],
                           "last": b["last"], "fare": b["fare"]} for i, b in enumerate(self.bus_lines)],
            "cameras": [{"id": i + 1, "pos": pos(c["pos"]), "link": c["link"] + 1, "type": c["type"],
                         "speed": c["speed"], "heading": c["heading"]} for i, c in enumerate(self.cameras)],
            "eeyes": self.eeye_records(),
            "admin_areas": admin_areas(),
            "categories": categories,
        }


def admin_areas():
    """The administrative bands as polygons in map units."""
    r = ADMIN_REACH
    square = [(-r, -r), (r, -r), (r, r), (-r, r)]
    out, lower = [], None
    for code, province, city, upper in ADMIN_AREAS:
        poly = square
        if lower is not None:
            poly = _clip_half_plane(poly, lambda p, b=lower: p[0] + p[1] - b)
        if upper is not None:
            poly = _clip_half_plane(poly, lambda p, b=upper: b - (p[0] + p[1]))
        out.append({"code": code, "province": province, "city": city,
                    "polygon": [list(geo.to_int_units(*p)) for p in poly]})
        lower = upper
    return out


def _clip_half_plane(poly, side):
    """The part of a convex polygon where side(p) >= 0."""
    out = []
    for i in range(len(poly)):
        a, b = poly[i - 1], poly[i]
        sa, sb = side(a), side(b)
        if sb >= 0:
            if sa < 0:
                out.append(geo.lerp(a, b, sa / (sa - sb)))
            out.append(b)
        elif sa >= 0:
            out.append(geo.lerp(a, b, sa / (sa - sb)))
    return out


def _fow(road):
    return road.get("fow", FOW[road["class"]])


def _speed(road):
    return road.get("speed", SPEED[road["class"]])


def _frontage_point(rect, rng):
    """A point 50 m inside one edge of a cell, where shops face the street."""
    x0, y0, x1, y1 = rect
    side = rng.randrange(4)
    t = rng.uniform(0.15, 0.85)
    if side == 0:
        return x0 + (x1 - x0) * t, y0 + 50
    if side == 1:
        return x1 - 50, y0 + (y1 - y0) * t
    if side == 2:
        return x0 + (x1 - x0) * t, y1 - 50
    return x0 + 50, y0 + (y1 - y0) * t


def _dijkstra(graph, start, goal):
    best = {start: 0.0}
    back = {}
    heap = [(0.0, start)]
    while heap:
        d, n = heapq.heappop(heap)
        if n == goal:
            break
        if d > best.get(n, 1e18):
            continue
        for length, m, k in graph.get(n, ()):
            nd = d + length
            if nd < best.get(m, 1e18):
                best[m] = nd
                back[m] = (n, k)
                heapq.heappush(heap, (nd, m))
    links = []
    n = goal
    while n != start and n in back:
        n, k = back[n]
        links.append(k)
    return list(reversed(links))


def build_world(seed):
    return WorldBuilder(seed).build()
