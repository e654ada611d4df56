"""Map blocks of every data level from the world model: areas split into convex pieces,
lines and labels clipped to each block and put on its 255-step grid."""

import math

import geo
import mapcodes as mc
from blockcodec import Entry, Layer

AREA_LAYER = {"city": mc.AREA_CITY, "residential": mc.AREA_RESIDENTIAL, "commercial": mc.AREA_COMMERCIAL,
              "campus": mc.AREA_CAMPUS, "industrial": mc.AREA_INDUSTRIAL, "transport": mc.AREA_TRANSPORT,
              "green": mc.AREA_GREEN, "water": mc.AREA_WATER, "island": mc.AREA_ISLAND}
LINE_LAYER = {"railway": mc.LINE_RAILWAY, "canal": mc.LINE_CANAL,
              "district_boundary": mc.LINE_BOUNDARY_DISTRICT, "city_boundary": mc.LINE_BOUNDARY_CITY}
LINE_LEVELS = {"railway": (0, 4), "canal": (0, 2), "district_boundary": (0, 4), "city_boundary": (2, 7)}
NAME_FONT_PIXELS = 24  # about the size the style tables give labels on a screen of scale 2


def area_levels(area):
    kind = area["kind"]
    if kind == "city":
        return 3, 7
    if kind == "water":
        return 0, 5 if area["name"] == "青龙河" else (4 if area["major"] else 2)
    if kind == "green":
        return 0, 3 if area["major"] else 1
    if kind in AREA_LAYER:
        return 0, 2
    return None


class Grid:
    """The block geometry of one data level."""

    def __init__(self, level):
        self.level = level
        self.w = mc.BLOCK_WIDTH[level]
        self.h = mc.BLOCK_HEIGHT[level]

    def block_of(self, lon, lat):
        return int((lon - mc.GRID_ORIGIN_LON) // self.w), int(lat // self.h)

    def rect(self, bx, by):
        west = bx * self.w + mc.GRID_ORIGIN_LON
        south = by * self.h
        return west, south, west + self.w, south + self.h

    def steps(self, bx, by, p, clamp=True):
        west, south, _, _ = self.rect(bx, by)
        sx = int(round((p[0] - west) * 255.0 / self.w))
        sy = int(round((p[1] - south) * 255.0 / self.h))
        if clamp:
            return min(max(sx, 0), 255), min(max(sy, 0), 255)
        return max(min(sx, 32767), -32768), max(min(sy, 32767), -32768)

    def blocks_over(self, box):
        x0, y0 = self.block_of(box[0], box[1])
        x1, y1 = self.block_of(box[2], box[3])
        for bx in range(x0, x1 + 1):
            for by in range(y0, y1 + 1):
                yield bx, by

    def tolerance(self):
        return 0.5 * min(self.w, self.h) / 255.0


def _dedupe(points):
    out = []
    for p in points:
        if not out or out[-1] != p:
            out.append(p)
    return out


def _chunks(points, size=255):
    """A polyline of more than 255 points in pieces that share their joints."""
    start = 0
    while start < len(points) - 1:
        yield points[start:start + size]
        start += size - 1


class BlockSet:
    """The blocks of one level being filled: per block, per layer kind, per code."""

    def __init__(self, grid):
        self.grid = grid
        self.blocks = {}

    def _entry(self, block, layer, code):
        return self.blocks.setdefault(block, {}).setdefault(layer, {}).setdefault(code, [])

    def add_polygon(self, code, piece):
        grid = self.grid
        for block in grid.blocks_over(geo.bbox(piece)):
            clipped = geo.clip_convex(piece, grid.rect(*block))
            # Rounding to steps can bend a thin convex piece; its hull stays convex, so the
            # fan round the first vertex never folds.
            pts = geo.convex_hull([grid.steps(*block, p) for p in clipped])
            if len(pts) < 3:
                continue
            self._entry(block, "areas", code).append(("polygon", pts + [pts[0]]))

    def add_line(self, code, points):
        grid = self.grid
        pts = geo.simplify(points, grid.tolerance())
        for block in grid.blocks_over(geo.bbox(pts)):
            for piece in geo.clip_polyline(pts, grid.rect(*block)):
                steps = _dedupe([grid.steps(*block, p) for p in piece])
                if len(steps) < 2:
                    continue
                for chunk in _chunks(steps):
                    self._entry(block, "lines", code).append(("polyline", chunk))

    def add_point(self, group, lon_lat, make):
        """make(block, steps) gives the record for the block that holds the anchor."""
        block = self.grid.block_of(*lon_lat)
        self._entry(block, "points", group).append(make(block))

    def layers(self, block):
        parts = self.blocks.get(block, {})
        layers = []
        if "areas" in parts:
            order = sorted(parts["areas"], key=mc.AREA_ORDER.index)
            layers.append(Layer(0, [Entry(code, parts["areas"][code]) for code in order]))
        if "lines" in parts:
            layers.append(Layer(1, [Entry(code, parts["lines"][code]) for code in sorted(parts["lines"])]))
        if "points" in parts:
            # Point entries are grouped by record type; their code is not read.
            layers.append(Layer(2, [Entry(0, parts["points"][group]) for group in sorted(parts["points"])]))
        return layers


def _road_runs(world, road, level):
    """The road's line in runs of one layer code (a tunnel drawn apart on the close levels)."""
    runs = []
    for link_id in road["links"]:
        link = world["links"][link_id - 1]
        code = mc.ROAD_LINE[road["class"]]
        if link["construct"] == 2 and level <= mc.TUNNEL_MAX_LEVEL:
            code = mc.LINE_TUNNEL
        pts = [tuple(p) for p in link["points"]]
        if runs and runs[-1][0] == code and runs[-1][1][-1] == pts[0]:
            runs[-1][1].extend(pts[1:])
        else:
            runs.append((code, pts))
    return runs


def _road_polyline(world, road):
    pts = []
    for link_id in road["links"]:
        link_pts = [tuple(p) for p in world["links"][link_id - 1]["points"]]
        pts += link_pts if not pts or pts[-1] != link_pts[0] else link_pts[1:]
    return pts


def _name_length(text, level):
    """Map units a name takes along its road at the largest scale of the level."""
    scale = max(mc.scales_of_level(level))
    return len(text) * NAME_FONT_PIXELS * mc.lon_units_per_pixel(scale) * 1.15


def _along_names(blocks, kind, text, polyline, level, mask):
    grid = blocks.grid
    need = _name_length(text, level)
    total = geo.length(polyline)
    gap = max(need * 4.0, 60.0 * mc.lon_units_per_pixel(max(mc.scales_of_level(level))) * 10)
    s = gap / 2
    while s + need / 2 <= total - 1 and s - need / 2 >= 0:
        piece = geo.sub_polyline(polyline, s - need / 2, s + need / 2)
        piece = geo.simplify(piece, grid.tolerance())
        mid, _ = geo.point_at(polyline, s)
        blocks.add_point(3, mid, lambda block, piece=piece: (
            "along", kind, mask, text,
            _dedupe([grid.steps(*block, p, clamp=False) for p in piece])[:255]))
        s += gap


def _mark(blocks, poi_kind, pos, icon_mask, text_mask, position, texts):
    grid = blocks.grid
    blocks.add_point(0, pos, lambda block: (
        "mark", *grid.steps(*block, pos), icon_mask, poi_kind, text_mask, position, texts))


def _label(blocks, kind, pos, mask, text):
    grid = blocks.grid
    blocks.add_point(1, pos, lambda block: ("label", *grid.steps(*block, pos, clamp=False), kind, mask, text))


def _label_lines(blocks, kind, pos, mask, texts):
    grid = blocks.grid
    blocks.add_point(2, pos, lambda block: (
        "label_lines", *grid.steps(*block, pos, clamp=False), kind, mask, texts))


def _centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


ROAD_NAME_KIND = {0: mc.KIND_ROAD_NAME_MAJOR, 1: mc.KIND_ROAD_NAME_MAJOR, 2: mc.KIND_ROAD_NAME_ARTERIAL,
                  3: mc.KIND_ROAD_NAME_MINOR, 4: mc.KIND_ROAD_NAME_MINOR, 6: mc.KIND_ROAD_NAME_MINOR,
                  7: mc.KIND_ROAD_NAME_MINOR}
ROAD_NAME_MAX_LEVEL = {0: 3, 1: 3, 2: 2, 3: 1, 4: 0, 6: 0, 7: 0}


def emit_level(world, level, pieces_of_area):
    grid = Grid(level)
    blocks = BlockSet(grid)
    # Areas, in convex pieces (areas are drawn as fans from their first vertex).
    for area in world["areas"]:
        levels = area_levels(area)
        if not levels or not levels[0] <= level <= levels[1]:
            continue
        for piece in pieces_of_area(area):
            blocks.add_polygon(AREA_LAYER[area["kind"]], piece)
    # Lines: roads, then the railway, canal and borders.
    for road in world["roads"]:
        if level > mc.ROAD_MAX_LEVEL[road["class"]]:
            continue
        for code, pts in _road_runs(world, road, level):
            blocks.add_line(code, pts)
    for line in world["lines"]:
        lo, hi = LINE_LEVELS[line["kind"]]
        if lo <= level <= hi:
            blocks.add_line(LINE_LAYER[line["kind"]], [tuple(p) for p in line["points"]])
    # Labels and marks.
    for poi in world["pois"]:
        importance = poi["importance"]
        if (level == 1 and importance < 1) or (level == 2 and importance < 2) or level > 2:
            if not (poi["category"] == "station" and level == 3):
                continue
        if poi["category"] == "bus_stop" and level > 0:
            continue
        minor = poi["category"] in ("parking", "bus_stop")
        mask = mc.FIRST_TWO_STEPS if minor else mc.ALL_STEPS
        position = (poi["id"] * 7) % 5  # every place of the text by the icon, below it included
        _mark(blocks, poi["kind"], tuple(poi["pos"]), mask, mask, position, [poi["name"]])
    if level <= 1:
        for compound in world["compounds"]:
            _label_lines(blocks, mc.KIND_COMPOUND, tuple(compound["pos"]), mc.ALL_STEPS, compound["lines"])
    for area in world["areas"]:
        if not area["name"]:
            continue
        kind = area["kind"]
        centre = _centroid([tuple(p) for p in area["polygon"]])
        if area["name"] in mc.FORCED_NAMES:
            kind = mc.KIND_GREEN_NAME if level <= mc.FORCED_NAME_CLOSE_LEVEL else mc.KIND_CITY
            _label(blocks, kind, centre, mc.ALL_STEPS, area["name"])
        elif kind == "water" and area["name"] != "青龙河" and level <= 3:
            _label(blocks, mc.KIND_WATER_NAME, centre, mc.ALL_STEPS, area["name"])
        elif kind in ("green", "island") and level <= (3 if area["major"] else 1):
            _label(blocks, mc.KIND_GREEN_NAME, centre, mc.ALL_STEPS, area["name"])
        elif kind == "campus" and level <= 1:
            _label(blocks, mc.KIND_AREA_NAME, centre, mc.ALL_STEPS, area["name"])
        elif kind == "district" and 2 <= level <= 4:
            _label(blocks, mc.KIND_DISTRICT, centre, mc.ALL_STEPS, area["name"])
        elif kind == "city" and level >= 4:
            _label(blocks, mc.KIND_CITY, centre, mc.ALL_STEPS, area["name"])
    for road in world["roads"]:
        if level <= ROAD_NAME_MAX_LEVEL[road["class"]]:
            _along_names(blocks, ROAD_NAME_KIND[road["class"]], road["name"], _road_polyline(world, road),
                         level, mc.ALL_STEPS)
        if road["number"] and level <= 5:
            kind = mc.KIND_ROAD_NO_NATIONAL if road["number"].startswith("G") else mc.KIND_ROAD_NO_PROVINCIAL
            line = _road_polyline(world, road)
            total = geo.length(line)
            for q in (0.3, 0.7) if level <= 2 else (0.5,):
                pos, _ = geo.point_at(line, total * q)
                _label(blocks, kind, pos, mc.ALL_STEPS, road["number"])
    for line in world["lines"]:
        if line["kind"] == "railway" and level <= 2:
            _along_names(blocks, mc.KIND_ROAD_NAME_MINOR, line["name"], [tuple(p) for p in line["points"]],
                         level, mc.ALL_STEPS)
    river = next(a for a in world["areas"] if a["name"] == "青龙河")
    if level <= 3:
        centre_line = _river_centre_line(river)
        _along_names(blocks, mc.KIND_WATER_NAME, river["name"], centre_line, level, mc.ALL_STEPS)
    return blocks


def _river_centre_line(river):
    """The river polygon is its left bank followed by its right bank reversed."""
    poly = [tuple(p) for p in river["polygon"]]
    half = len(poly) // 2
    left, right = poly[:half], list(reversed(poly[half:]))
    return [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(left, right)]


def block_range(pts, grid, margin=1):
    """Every block over the points, and a ring of empty blocks round them."""
    x0, y0 = grid.block_of(min(p[0] for p in pts), min(p[1] for p in pts))
    x1, y1 = grid.block_of(max(p[0] for p in pts), max(p[1] for p in pts))
    # Block numbers are unsigned in a record: the ring stops at the grid's origin.
    return range(max(x0 - margin, 0), x1 + margin + 1), range(max(y0 - margin, 0), y1 + margin + 1)


def covered_places(world):
    """[(points, ring)] whose blocks are made whole, each with a ring of empty blocks: the
    city, and each islet offshore on its own (not the sea between)."""
    city = [tuple(n["pos"]) for n in world["nodes"]]
    islets = []
    for area in world["areas"]:
        if area["name"] in mc.FORCED_NAMES:
            islets.append(([tuple(p) for p in area["polygon"]], 1))
        else:
            city += [tuple(p) for p in area["polygon"]]
    return [(city, 1)] + islets


def emit_map(world):
    """{(level, x, y): [Layer]} for every level; blocks without data have no layers."""
    cache = {}

    def pieces_of_area(area):
        if area["id"] not in cache:
            cache[area["id"]] = geo.convex_pieces([tuple(p) for p in area["polygon"]])
        return cache[area["id"]]

    out = {}
    for level in mc.LEVELS:
        blocks = emit_level(world, level, pieces_of_area)
        keys = set(blocks.blocks)
        for pts, ring in covered_places(world):
            xs, ys = block_range(pts, blocks.grid, ring)
            keys |= {(x, y) for x in xs for y in ys}
        for bx, by in sorted(keys):
            out[(level, bx, by)] = blocks.layers((bx, by))
    return out
