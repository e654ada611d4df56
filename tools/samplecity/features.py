"""Road-network features of the sample city that map matching and guidance must meet:
an interchange with ramps, a service area and a toll gate on the highway, a service
road beside an arterial, a branch out of the tunnel, a dead end and a Y-junction whose
fork lies on a road-network block border. Fixed geometry, no random draws, so the rest
of the city stays as the seed makes it.

Every feature road starts or ends a few metres past the road it joins: the network
step puts a node where they cross and trims the stub, as it does for the streets."""

import math

import geo

# Forms of way beyond those of the plain road classes.
FOW_SERVICE_ROAD = 6
FOW_SERVICE_AREA = 7
FOW_RAMP = 10

# Road-network blocks: 72000 units of longitude from 20 degrees east.
NET_GRID_ORIGIN_LON = 184320000
NET_BLOCK_WIDTH = 72000

STUB = 30.0  # metres past the road joined

# Cells kept free of generated streets, so the features meet only the roads named.
Y_CELL = (-4200.0, -1500.0, -3300.0, -750.0)
DEAD_END_CELL = (1500.0, -2400.0, 2400.0, -1500.0)
SERVICE_ROAD_SPAN = (-1500.0, -1420.0, -1400.0, -400.0)  # x0, x1 (east of the arterial), y0, y1


def reserved(points):
    """Whether a generated street belongs to a cell kept for a feature (its middle lies
    in the cell; its ends reach past the cell's bounding roads)."""
    mid = points[len(points) // 2] if len(points) % 2 else geo.lerp(points[0], points[-1], 0.5)
    return any(x0 < mid[0] < x1 and y0 < mid[1] < y1 for x0, y0, x1, y1 in (Y_CELL, DEAD_END_CELL))


def _find_road(builder, cls, fixed, vertical):
    for r, road in enumerate(builder.roads):
        if road["class"] != cls or road["closed"]:
            continue
        coords = [p[0] if vertical else p[1] for p in road["points"]]
        if all(abs(c - fixed) < 40.0 for c in coords):
            return r
    raise ValueError("no road of class %d at %.0f" % (cls, fixed))


def _cross_at(points, value, vertical_road):
    """Where a vertical road (x of a given y) or a horizontal one (y of a given x) runs."""
    for a, b in zip(points, points[1:]):
        lo, hi = (a[1], b[1]) if vertical_road else (a[0], b[0])
        if min(lo, hi) <= value <= max(lo, hi) and lo != hi:
            t = (value - lo) / (hi - lo)
            p = geo.lerp(a, b, t)
            return p[0] if vertical_road else p[1]
    raise ValueError("road does not reach %.0f" % value)


def _extend(a, b, by):
    """b moved `by` metres further along a -> b."""
    d = geo.dist(a, b)
    return (b[0] + (b[0] - a[0]) / d * by, b[1] + (b[1] - a[1]) / d * by)


def _polyline_distance_of(points, p):
    """Distance along a polyline of the point of it nearest to p."""
    best, run, at = 1e18, 0.0, 0.0
    for a, b in zip(points, points[1:]):
        seg = geo.dist(a, b)
        if seg == 0:
            continue
        t = max(0.0, min(1.0, ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / (seg * seg)))
        d = geo.dist(p, geo.lerp(a, b, t))
        if d < best:
            best, at = d, run + t * seg
        run += seg
    return at


def _beside(points, s, offset):
    """The point `offset` metres right of a polyline at distance s along it."""
    p, k = geo.point_at(points, s)
    a, b = points[k], points[k + 1]
    d = geo.dist(a, b)
    return (p[0] + (b[1] - a[1]) / d * offset, p[1] - (b[0] - a[0]) / d * offset)


def _border_x_near(x):
    """The metre x of the road-network block border nearest to x."""
    lon, _ = geo.to_units(x, 0.0)
    column = round((lon - NET_GRID_ORIGIN_LON) / NET_BLOCK_WIDTH)
    border = NET_GRID_ORIGIN_LON + column * NET_BLOCK_WIDTH
    return (border - geo.CENTRE_LON) / geo.LON_UNITS_PER_METRE


def add_features(builder):
    add = builder._road
    highway = _find_highway(builder, "S12")
    hw = builder.roads[highway]["points"]
    art_x4200 = _find_road(builder, 2, 4200.0, True)

    # Interchange where the highway crosses the arterial at x = 4200, for traffic bound
    # north-east (ramps leave and join on the right): an off-ramp before the crossing down
    # to the arterial west of it, an on-ramp from the arterial east of it up onto the
    # highway after the crossing. Both one way.
    cross_s = _polyline_distance_of(hw, (4200.0, 3800.0))
    art = builder.roads[art_x4200]["points"]
    off_from, _ = geo.point_at(hw, cross_s - 420.0)
    off_to = (_cross_at(art, 3380.0, True), 3380.0)
    off = [_extend(_beside(hw, cross_s - 300.0, 25.0), off_from, STUB), _beside(hw, cross_s - 300.0, 25.0),
           (off_to[0] - 110.0, off_to[1] + 60.0), _extend((off_to[0] - 110.0, off_to[1] + 60.0), off_to, STUB)]
    on_from = (_cross_at(art, 3420.0, True), 3420.0)
    on_to, _ = geo.point_at(hw, cross_s + 420.0)
    on = [_extend((on_from[0] + 140.0, on_from[1] + 80.0), on_from, STUB), (on_from[0] + 140.0, on_from[1] + 80.0),
          _beside(hw, cross_s + 300.0, 25.0), _extend(_beside(hw, cross_s + 300.0, 25.0), on_to, STUB)]
    for name, pts in (("东郊高速出口", off), ("东郊高速入口", on)):
        add(name, 1, pts, oneway=1)
        builder.roads[-1].update(fow=FOW_RAMP, speed=40, joins={highway, art_x4200})

    # Service area beside the highway: out, a loop 60 m off the carriageway, back in.
    s_in, s_out = cross_s + 1100.0, cross_s + 1600.0
    body = geo.sub_polyline(hw, s_in, s_out)
    side = geo.offset_polyline(body, -60.0)
    start, _ = geo.point_at(hw, s_in - 120.0)
    end, _ = geo.point_at(hw, s_out + 120.0)
    loop = [_extend(side[0], start, STUB)] + side + [_extend(side[-1], end, STUB)]
    add("东郊服务区", 7, loop, oneway=1)
    builder.roads[-1].update(fow=FOW_SERVICE_AREA, speed=20, joins={highway})

    # The toll gate: a node of its own on the highway before it leaves the city.
    builder.roads[highway]["extra_nodes"] = [(_polyline_distance_of(hw, (5750.0, 5010.0)), "toll")]

    # Service road 20 m east of the arterial at x = -1500, joining it at both ends.
    art_w = _find_road(builder, 2, -1500.0, True)
    apts = builder.roads[art_w]["points"]
    _, _, y0, y1 = SERVICE_ROAD_SPAN
    s0 = _polyline_distance_of(apts, (_cross_at(apts, y0, True), y0))
    s1 = _polyline_distance_of(apts, (_cross_at(apts, y1, True), y1))
    parallel = geo.offset_polyline(geo.sub_polyline(apts, s0, s1), -20.0)
    join_a, _ = geo.point_at(apts, s0 - 70.0)
    join_b, _ = geo.point_at(apts, s1 + 70.0)
    service = [_extend(parallel[0], join_a, STUB)] + parallel + [_extend(parallel[-1], join_b, STUB)]
    add(builder.roads[art_w]["name"] + "辅路", 6, service)
    builder.roads[-1].update(fow=FOW_SERVICE_ROAD, speed=30)

    # A branch that leaves the tunnel under the lake and surfaces south-east of it.
    tunnel = builder.roads[builder.tunnel_road]["points"]
    fork_x = 2700.0
    fork_y = _cross_at(tunnel, fork_x, False)
    branch = [(fork_x - 10.0, fork_y + STUB), (fork_x + 40.0, fork_y - 120.0), (3000.0, -420.0),
              (3300.0 + 40.0, -620.0)]
    add(builder.names.word() + "隧道支线", 3, branch)
    builder.tunnel_roads.add(len(builder.roads) - 1)

    # A dead end off the arterial at x = 1500.
    add(builder.names.word() + "胡同", 4, [(1500.0 - 40.0, -1650.0), (1760.0, -1650.0)])

    # A Y-junction with 15 degrees between its arms, its fork on a block border: the stem
    # comes from the arterial to the south, the arms run on to the street to the north.
    bx = _border_x_near((Y_CELL[0] + Y_CELL[2]) / 2 - 80.0)
    fork = (bx, -1200.0)
    stem_from = (bx - 340.0 * math.tan(math.radians(30.0)), -1500.0 - 40.0)
    add(builder.names.word() + "路", 4, [stem_from, fork])
    for heading in (22.5, 37.5):
        dy = -750.0 + 40.0 - fork[1]
        arm_end = (fork[0] + dy * math.tan(math.radians(heading)), -750.0 + 40.0)
        add(builder.names.word() + ("东路" if heading > 30 else "西路"), 4, [fork, arm_end])
    builder.y_fork = fork


def _find_highway(builder, number):
    for r, road in enumerate(builder.roads):
        if road["number"] == number:
            return r
    raise ValueError("no highway " + number)
