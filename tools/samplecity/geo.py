"""Plane geometry for the sample city: positions in metres east and north of the city
centre, conversion to map units (1/2560 arc-second), clipping and convex splitting."""

import math

# The map's default centre.
CENTRE_LON = 1072000000
CENTRE_LAT = 367777468
UNITS_PER_DEGREE = 3600 * 2560
METRES_PER_DEGREE = 111194.93  # a sphere of radius 6371 km
_LAT0 = math.radians(CENTRE_LAT / UNITS_PER_DEGREE)
LON_UNITS_PER_METRE = UNITS_PER_DEGREE / (METRES_PER_DEGREE * math.cos(_LAT0))
LAT_UNITS_PER_METRE = UNITS_PER_DEGREE / METRES_PER_DEGREE


def to_units(x, y):
    """Metres from the centre to map units (floats)."""
    return CENTRE_LON + x * LON_UNITS_PER_METRE, CENTRE_LAT + y * LAT_UNITS_PER_METRE


def to_int_units(x, y):
    lon, lat = to_units(x, y)
    return int(round(lon)), int(round(lat))


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def length(points):
    return sum(dist(points[i], points[i + 1]) for i in range(len(points) - 1))


def point_segment_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    d2 = dx * dx + dy * dy
    t = 0.0 if d2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / d2))
    return dist(p, (a[0] + t * dx, a[1] + t * dy))


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def segment_intersection(p1, p2, q1, q2):
    """(t, u) where the segments p1-p2 and q1-q2 cross, both in [0, 1], or None."""
    rx, ry = p2[0] - p1[0], p2[1] - p1[1]
    sx, sy = q2[0] - q1[0], q2[1] - q1[1]
    denom = rx * sy - ry * sx
    if abs(denom) < 1e-12:
        return None
    qpx, qpy = q1[0] - p1[0], q1[1] - p1[1]
    t = (qpx * sy - qpy * sx) / denom
    u = (qpx * ry - qpy * rx) / denom
    if -1e-9 <= t <= 1 + 1e-9 and -1e-9 <= u <= 1 + 1e-9:
        return min(max(t, 0.0), 1.0), min(max(u, 0.0), 1.0)
    return None


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def bbox_overlap(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def point_in_polygon(p, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if x > p[0]:
                inside = not inside
    return inside


def simplify(points, tolerance):
    """Douglas-Peucker; the end points stay."""
    if len(points) < 3 or tolerance <= 0:
        return list(points)
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        i, j = stack.pop()
        a, b = points[i], points[j]
        ab = dist(a, b)
        best, index = -1.0, -1
        for k in range(i + 1, j):
            p = points[k]
            d = abs(cross(a, b, p)) / ab if ab > 0 else dist(a, p)
            if d > best:
                best, index = d, k
        if index >= 0 and best > tolerance:
            keep[index] = True
            stack.append((i, index))
            stack.append((index, j))
    return [p for p, k in zip(points, keep) if k]


def clip_polyline(points, rect):
    """Pieces of a polyline inside rect (x0, y0, x1, y1), by segment (Liang-Barsky)."""
    x0, y0, x1, y1 = rect
    pieces, current = [], []
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        dx, dy = b[0] - a[0], b[1] - a[1]
        t0, t1 = 0.0, 1.0
        ok = True
        for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
            if p == 0:
                if q < 0:
                    ok = False
                    break
            else:
                r = q / p
                if p < 0:
                    t0 = max(t0, r)
                else:
                    t1 = min(t1, r)
                if t0 > t1:
                    ok = False
                    break
        if not ok:
            if current:
                pieces.append(current)
                current = []
            continue
        start, end = lerp(a, b, t0), lerp(a, b, t1)
        if not current:
            current = [start]
        elif t0 > 0:
            pieces.append(current)
            current = [start]
        current.append(end)
        if t1 < 1:
            pieces.append(current)
            current = []
    if current:
        pieces.append(current)
    return [p for p in pieces if len(p) >= 2]


def clip_convex(poly, rect):
    """Sutherland-Hodgman against a rectangle; a convex polygon stays convex."""
    x0, y0, x1, y1 = rect
    edges = (
        (lambda p: p[0] >= x0, lambda a, b: lerp(a, b, (x0 - a[0]) / (b[0] - a[0]))),
        (lambda p: p[0] <= x1, lambda a, b: lerp(a, b, (x1 - a[0]) / (b[0] - a[0]))),
        (lambda p: p[1] >= y0, lambda a, b: lerp(a, b, (y0 - a[1]) / (b[1] - a[1]))),
        (lambda p: p[1] <= y1, lambda a, b: lerp(a, b, (y1 - a[1]) / (b[1] - a[1]))),
    )
    out = list(poly)
    for inside, cut in edges:
        if not out:
            break
        src, out = out, []
        for i in range(len(src)):
            cur, prev = src[i], src[i - 1]
            if inside(cur):
                if not inside(prev):
                    out.append(cut(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cut(prev, cur))
    return out


def convex_hull(points):
    """Counter-clockwise hull without collinear points (monotone chain)."""
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def signed_area(poly):
    return 0.5 * sum(poly[i - 1][0] * poly[i][1] - poly[i][0] * poly[i - 1][1] for i in range(len(poly)))


def _is_convex(poly):
    n = len(poly)
    for i in range(n):
        if cross(poly[i - 1], poly[i], poly[(i + 1) % n]) < -1e-9:
            return False
    return True


def _triangulate(poly):
    """Ear clipping of a simple counter-clockwise polygon; triangles of vertex indices."""
    idx = list(range(len(poly)))
    triangles = []
    guard = 0
    while len(idx) > 3 and guard < 10 * len(poly) * len(poly):
        guard += 1
        clipped = False
        for k in range(len(idx)):
            i, j, m = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = poly[i], poly[j], poly[m]
            if cross(a, b, c) <= 1e-9:
                continue
            if any(_in_triangle(poly[o], a, b, c) for o in idx if o not in (i, j, m)):
                continue
            triangles.append((i, j, m))
            idx.pop(k)
            clipped = True
            break
        if not clipped:
            break
    if len(idx) == 3:
        triangles.append(tuple(idx))
    return triangles


def _in_triangle(p, a, b, c):
    return cross(a, b, p) >= 0 and cross(b, c, p) >= 0 and cross(c, a, p) >= 0


def convex_pieces(poly):
    """Splits a simple polygon into convex pieces (ear clipping, then merging neighbours
    while the union stays convex). Pieces are counter-clockwise vertex lists."""
    if signed_area(poly) < 0:
        poly = list(reversed(poly))
    if _is_convex(poly):
        return [list(poly)]
    pieces = [list(t) for t in _triangulate(poly)]
    merged = True
    while merged:
        merged = False
        for a in range(len(pieces)):
            for b in range(a + 1, len(pieces)):
                joined = _join(pieces[a], pieces[b])
                if joined and _is_convex([poly[i] for i in joined]):
                    pieces[a] = joined
                    pieces.pop(b)
                    merged = True
                    break
            if merged:
                break
    return [[poly[i] for i in piece] for piece in pieces]


def _join(p, q):
    """The union of two pieces that share an edge (p has i->j, q has j->i), or None."""
    for k in range(len(p)):
        i, j = p[k], p[(k + 1) % len(p)]
        for m in range(len(q)):
            if q[m] == j and q[(m + 1) % len(q)] == i:
                # Walk p from j round to i, then q from i round to j (exclusive ends).
                rest_q = [q[(m + 2 + s) % len(q)] for s in range(len(q) - 2)]
                rotated_p = [p[(k + 1 + s) % len(p)] for s in range(len(p))]
                return rotated_p + rest_q
    return None


def offset_polyline(points, distance):
    """Parallel polyline to the left (positive) or right (negative)."""
    out = []
    n = len(points)
    for i in range(n):
        a = points[max(i - 1, 0)]
        b = points[min(i + 1, n - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        d = math.hypot(dx, dy) or 1.0
        out.append((points[i][0] - dy / d * distance, points[i][1] + dx / d * distance))
    return out


def point_at(points, distance):
    """(position, segment index) at a distance along a polyline."""
    run = 0.0
    for i in range(len(points) - 1):
        seg = dist(points[i], points[i + 1])
        if run + seg >= distance and seg > 0:
            return lerp(points[i], points[i + 1], (distance - run) / seg), i
        run += seg
    return points[-1], len(points) - 2


def sub_polyline(points, start, end):
    """The part of a polyline between two distances along it."""
    a, i = point_at(points, start)
    b, j = point_at(points, end)
    return [a] + list(points[i + 1:j + 1]) + [b]


def bearing(a, b):
    """Degrees clockwise from north of the direction a -> b."""
    return (math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) + 360.0) % 360.0
