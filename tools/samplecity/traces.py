"""GPS traces of drives through the sample city, for map-matching tests and the demo.

A trace follows a truth path along the world's links (shortest paths between waypoints,
one-way links only forward, or whole named roads), driven with a plain speed profile
(the link's speed, 2 m/s2 to speed up and slow down, stopping at the end). Every second
the true position gets Gaussian noise along the track and across it (sigma in metres,
correlated from fix to fix by rho), the course Gaussian noise of its own and the speed a
little; the position then goes from the map's offset coordinates to WGS-84 through the
inverse of the offset's deterministic part. In a tunnel the receiver has no fix.

Each trace NAME is written as
  traces/NAME.nmea    RMC, GGA and GST sentences at 1 Hz (talker GP). RMC carries speed
                      (knots) and course; GST the stated accuracy, 1-sigma metres of
                      latitude and longitude; GGA the HDOP (sigma / 5, at least 0.5).
                      Without a fix: RMC with status V and GGA with quality 0.
  traces/NAME.truth.jsonl  one line per second: time, true position (map units), world
                      link and direction, road-network road id, block and index, speed,
                      heading, whether in a tunnel or standing, and the fix written
                      (WGS-84 degrees; "at" the same in map units, with the speed and
                      course the RMC sentence carries)
and traces/index.json lists the traces with their parameters.

A leg ("stop", seconds) makes the car stand that long where the previous leg ended; a
standing receiver drifts round the car with speeds below 1 m/s and any course."""

import json
import math
import os
import random

import geo
import world

START_TIME = 1378022400  # 2013-09-01 08:00:00 UTC
ACCEL = 2.0
KNOTS_PER_MS = 1.0 / 0.514444

# name, legs, sigma (m), heading sigma (deg), rho, seed. A leg is a position in metres
# (the nearest node) or ("road", name) for every link of a road in order.
TRACES = [
    ("city", [(-750.0, -1500.0), (-750.0, 750.0), (750.0, 750.0), (750.0, -750.0), (1500.0, -750.0)],
     8.0, 6.0, 0.6, 1),
    ("tunnel", [(1500.0, 0.0), (3340.0, -620.0)], 5.0, 4.0, 0.5, 2),
    ("highway", [(4200.0, 2600.0), ("road", "东郊高速入口"), ("road", "东郊服务区"), (6300.0, 5400.0)],
     10.0, 5.0, 0.7, 3),
    ("service_road", [(-1500.0, -2400.0), ("road", "@service"), (-1500.0, 750.0)], 5.0, 4.0, 0.5, 4),
    ("noisy", [(-2400.0, 1500.0), (0.0, 1500.0), (0.0, -1500.0), (2400.0, -1500.0)], 25.0, 15.0, 0.8, 5),
]

# A tour over the whole city (arterials, secondaries, rings, streets and alleys of the
# centre, the Y-junction, past the service road, into the dead end and back, through the
# tunnel and out by its branch, both highways, the interchange and the service area),
# driven at three noise levels for the quality figures of map matching. It turns back
# only at the dead end and at the end of the highway.
TOUR = [(-5000.0, -5600.0), (-4200.0, -3300.0), (-3924.0, -1200.0), (-3300.0, -750.0), (-1500.0, -1500.0),
        (-1500.0, 750.0), (-750.0, 1500.0), (1100.0, 1100.0), (750.0, -750.0), (-750.0, -1500.0), (1760.0, -1650.0),
        (1500.0, -2400.0), (2700.0, 0.0), (3340.0, -620.0), (4200.0, 2600.0), ("road", "东郊高速入口"),
        ("road", "东郊服务区"), (6400.0, 5500.0), (3300.0, 5000.0), (-2400.0, 3300.0), (-2300.0, 600.0),
        (-5600.0, 1150.0), (-5600.0, -3300.0), (-3300.0, -5000.0)]
TRACES += [
    ("tour_s3", TOUR, 3.0, 3.0, 0.6, 11),
    ("tour_s8", TOUR, 8.0, 6.0, 0.6, 12),
    ("tour_s15", TOUR, 15.0, 10.0, 0.6, 13),
    # Stop and go along a secondary road: three stands, as at traffic lights.
    ("stop_and_go", [(-3300.0, -4200.0), (-3300.0, -2400.0), ("stop", 35), (-3300.0, -750.0), ("stop", 60),
                     (-3300.0, 1500.0), ("stop", 25), (-3300.0, 3300.0)], 5.0, 4.0, 0.6, 14),
]


# ---- the offset and its inverse -----------------------------------------------------
_PI = 3.14159265358979323846
_DEG = 0.0174532925199433


def _series_sin(angle):
    negative = angle < 0
    x = abs(angle)
    x -= math.floor(x / 6.28318530717959) * 6.28318530717959
    if x > _PI:
        x -= _PI
        negative = not negative
    x2 = x * x
    term = x
    total = x
    for k, c in enumerate((0.166666666666667, 0.00833333333333333, 0.000198412698412698,
                           2.75573192239859e-6, 2.50521083854417e-8)):
        term *= x2
        total += -term * c if k % 2 == 0 else term * c
    return -total if negative else total


def _shift_lat(x, y):
    s = _series_sin
    t = 2.0 * x - 100.0 + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * math.sqrt(abs(x))
    t += 0.6667 * (20.0 * s(6.0 * _PI * x) + 20.0 * s(2.0 * _PI * x))
    t += 0.6667 * (20.0 * s(_PI * y) + 40.0 * s(_PI * y / 3.0))
    t += 0.6667 * (160.0 * s(_PI * y / 12.0) + 320.0 * s(_PI * y / 30.0))
    return t


def _shift_lon(x, y):
    s = _series_sin
    t = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * math.sqrt(abs(x))
    t += 0.6667 * (20.0 * s(6.0 * _PI * x) + 20.0 * s(2.0 * _PI * x))
    t += 0.6667 * (20.0 * s(_PI * x) + 40.0 * s(_PI * x / 3.0))
    t += 0.6667 * (150.0 * s(_PI * x / 12.0) + 300.0 * s(_PI * x / 30.0))
    return t


def offset(lon, lat):
    """WGS-84 degrees to the map's offset degrees, without the offset's random jitter."""
    x, y = lon - 105.0, lat - 35.0
    common = _series_sin(518400000 * _DEG)  # the fixed time stamp of every fix, height 0
    d_lon = _shift_lon(x, y) + common
    d_lat = _shift_lat(x, y) + common
    sin_phi = _series_sin(lat * _DEG)
    w = 1.0 - 0.00669342 * sin_phi * sin_phi
    sqrt_w = math.sqrt(w)
    lon_out = lon + d_lon * 180.0 / (6378245.0 / sqrt_w * math.cos(lat * _DEG) * 3.1415926)
    lat_out = lat + d_lat * 180.0 / (6335552.7273521 / (w * sqrt_w) * 3.1415926)
    return lon_out, lat_out


def to_wgs84(lon, lat):
    """The inverse of offset() by fixed-point steps, to well below a millimetre."""
    w_lon, w_lat = lon, lat
    for _ in range(8):
        o_lon, o_lat = offset(w_lon, w_lat)
        w_lon += lon - o_lon
        w_lat += lat - o_lat
    return w_lon, w_lat


# ---- truth paths --------------------------------------------------------------------
class Network:
    def __init__(self, model, index):
        self.nodes = {n["id"]: n for n in model["nodes"]}
        self.links = {l["id"]: l for l in model["links"]}
        self.roads = model["roads"]
        self.out = {}
        for l in model["links"]:
            self.out.setdefault(l["from"], []).append((l["id"], 1, l["to"]))
            if not l["oneway"]:
                self.out.setdefault(l["to"], []).append((l["id"], -1, l["from"]))
        self.pieces = {}
        for p in index["pieces"]:
            self.pieces.setdefault(p["link"], []).append(p)

    def nearest_node(self, metres):
        lon, lat = geo.to_units(*metres)
        return min((n for n in self.nodes if n in self.out),
                   key=lambda n: (self.nodes[n]["pos"][0] - lon) ** 2 / geo.LON_UNITS_PER_METRE ** 2 +
                   (self.nodes[n]["pos"][1] - lat) ** 2 / geo.LAT_UNITS_PER_METRE ** 2)

    def shortest(self, start, goal):
        """[(link, direction)] of the shortest path, one-way links only forward."""
        graph = {n: [(self.links[k]["length"], m, k) for k, _, m in out] for n, out in self.out.items()}
        steps, at = [], start
        # The city's one path search, as the bus lines use it.
        for k in world._dijkstra(graph, start, goal):
            link = self.links[k]
            direction = 1 if link["from"] == at else -1
            at = link["to"] if direction > 0 else link["from"]
            steps.append((k, direction))
        if at != goal:
            raise ValueError("no path from node %d to node %d" % (start, goal))
        return steps

    def road_links(self, name):
        if name == "@service":
            road = next(r for r in self.roads if r["fow"] == 6)
        else:
            road = next(r for r in self.roads if r["name"] == name)
        return [(k, 1) for k in road["links"]]

    def route(self, legs):
        """[(link, direction)] through the legs, and [(step index, seconds)] of the stands."""
        steps, stops, at = [], [], None
        for leg in legs:
            if isinstance(leg, tuple) and leg and leg[0] == "stop":
                stops.append((len(steps), leg[1]))
            elif isinstance(leg, tuple) and leg and leg[0] == "road":
                part = self.road_links(leg[1])
                first = self.links[part[0][0]]["from"]
                if at is not None and at != first:
                    steps += self.shortest(at, first)
                steps += part
                at = self.links[part[-1][0]]["to"]
            else:
                n = self.nearest_node(leg)
                if at is not None:
                    steps += self.shortest(at, n)
                at = n
        return steps, stops


def _metres_points(link, direction):
    pts = [((p[0] - geo.CENTRE_LON) / geo.LON_UNITS_PER_METRE, (p[1] - geo.CENTRE_LAT) / geo.LAT_UNITS_PER_METRE)
           for p in link["points"]]
    return pts if direction > 0 else list(reversed(pts))


class _Cursor:
    """Positions along a polyline at growing distances, found without walking from its start."""

    def __init__(self, points):
        self.points = points
        self.i = 0
        self.run = 0.0

    def at(self, distance):
        pts = self.points
        while self.i < len(pts) - 1:
            seg = geo.dist(pts[self.i], pts[self.i + 1])
            if self.run + seg >= distance and seg > 0:
                return geo.lerp(pts[self.i], pts[self.i + 1], (distance - self.run) / seg), self.i
            self.run += seg
            self.i += 1
        self.i, self.run = len(pts) - 2, self.run - geo.dist(pts[-2], pts[-1])
        return pts[-1], len(pts) - 2


def drive(net, steps, stops=()):
    """Truth samples at 1 Hz: (t, metres point, link, direction, distance on link, speed,
    heading, standing)."""
    path, marks = [], []  # polyline in metres; (path distance where a step starts, step)
    for link_id, direction in steps:
        pts = _metres_points(net.links[link_id], direction)
        marks.append((geo.length(path) if path else 0.0, link_id, direction))
        path += pts if not path else pts[1:]
    total = geo.length(path)
    limits = [net.links[l]["speed"] / 3.6 * 0.9 for _, l, _ in marks]
    stands = sorted((marks[k][0] if k < len(marks) else total, seconds) for k, seconds in stops)
    cursor = _Cursor(path)
    samples, s, v, t = [], 0.0, 0.0, 0
    step = 0
    while True:
        while step + 1 < len(marks) and marks[step + 1][0] <= s:
            step += 1
        start, link_id, direction = marks[step]
        p, seg = cursor.at(s)
        heading = geo.bearing(path[seg], path[seg + 1])
        if stands and s >= stands[0][0] - 1e-6:
            for _ in range(stands.pop(0)[1]):
                samples.append((t, p, link_id, direction, s - start, 0.0, heading, True))
                t += 1
            v = 0.0
            t -= 1  # the move below takes the second after the last standing fix
        else:
            samples.append((t, p, link_id, direction, s - start, v, heading, False))
            if s >= total - 1e-6:
                break
        # Speed: toward the link's limit, and slow enough to stop at the end or the next stand.
        ahead = total - s if not stands else min(total, stands[0][0]) - s
        target = min(limits[step], math.sqrt(max(0.0, 2.0 * ACCEL * ahead)))
        v = min(target, v + ACCEL) if v < target else max(target, v - ACCEL)
        v = max(v, 1.0)
        s = min(total, s + v)
        if stands:
            s = min(s, stands[0][0])
        t += 1
    return samples


# ---- output -------------------------------------------------------------------------
def _nmea(body):
    check = 0
    for ch in body.encode("ascii"):
        check ^= ch
    return "$%s*%02X\r\n" % (body, check)


def _dm(value, degrees_width):
    value = abs(value)
    d = int(value)
    m = (value - d) * 60.0
    return "%0*d%08.5f" % (degrees_width, d, m)


def _clock(t):
    day, rest = divmod(START_TIME + t, 86400)
    h, rest = divmod(rest, 3600)
    m, s = divmod(rest, 60)
    y, mo, d = _civil(day)
    return "%02d%02d%02d.00" % (h, m, s), "%02d%02d%02d" % (d, mo, y % 100)


def _civil(days):
    """Year, month and day of a day count since 1970-01-01."""
    z = days + 719468
    era = z // 146097
    doe = z - era * 146097
    yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
    doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
    mp = (5 * doy + 2) // 153
    d = doy - (153 * mp + 2) // 5 + 1
    m = mp + 3 if mp < 10 else mp - 9
    return yoe + era * 400 + (1 if m <= 2 else 0), m, d


def sentences(t, fix, speed, course, sigma):
    hms, dmy = _clock(t)
    if fix is None:
        return (_nmea("GPRMC,%s,V,,,,,,,%s,,,N" % (hms, dmy)) +
                _nmea("GPGGA,%s,,,,,0,00,99.9,,M,,M,," % hms))
    lon, lat = fix
    lat_s = "%s,%s" % (_dm(lat, 2), "N" if lat >= 0 else "S")
    lon_s = "%s,%s" % (_dm(lon, 3), "E" if lon >= 0 else "W")
    hdop = max(0.5, sigma / 5.0)
    return (_nmea("GPRMC,%s,A,%s,%s,%.2f,%.1f,%s,,,A" % (hms, lat_s, lon_s, speed * KNOTS_PER_MS, course, dmy)) +
            _nmea("GPGGA,%s,%s,%s,1,08,%.1f,45.0,M,-8.0,M,," % (hms, lat_s, lon_s, hdop)) +
            _nmea("GPGST,%s,%.1f,%.1f,%.1f,0.0,%.1f,%.1f,%.1f" % (hms, sigma, sigma, sigma, sigma, sigma,
                                                                  2 * sigma)))


def _piece_at(net, link_id, direction, along):
    link = net.links[link_id]
    s = along if direction > 0 else link["length"] - along
    pieces = net.pieces.get(link_id, [])
    # Piece ranges are measured in the network's metres; scale to the link's length.
    total = pieces[-1]["to"] if pieces else 0.0
    s *= total / link["length"] if link["length"] > 0 else 0.0
    for p in pieces:
        if s <= p["to"] + 1e-6:
            return p
    return pieces[-1] if pieces else None


def make_trace(net, name, legs, sigma, heading_sigma, rho, seed, out, steps=None):
    """steps, ([(link, direction)], stands), drives those links instead of the legs."""
    rng = random.Random(seed)
    samples = drive(net, *(steps if steps is not None else net.route(legs)))
    along = lateral = 0.0
    keep = math.sqrt(1.0 - rho * rho)
    nmea, truth = [], []
    for t, p, link_id, direction, on_link, v, heading, standing in samples:
        link = net.links[link_id]
        along = rho * along + keep * rng.gauss(0.0, sigma)
        lateral = rho * lateral + keep * rng.gauss(0.0, sigma)
        h = math.radians(heading)
        noisy = (p[0] + along * math.sin(h) + lateral * math.cos(h), p[1] + along * math.cos(h) - lateral * math.sin(h))
        tunnel = link["construct"] == 2
        fix = None
        if not tunnel:
            lon_u, lat_u = geo.to_units(*noisy)
            fix = to_wgs84(lon_u / geo.UNITS_PER_DEGREE, lat_u / geo.UNITS_PER_DEGREE)
        if standing:
            speed = min(0.9, max(0.1, rng.gauss(0.5, 0.2)))
            course = rng.uniform(0.0, 360.0)
        else:
            speed = max(0.0, v + rng.gauss(0.0, 0.3)) if v > 0 else 0.0
            course = (heading + rng.gauss(0.0, heading_sigma)) % 360.0
        nmea.append(sentences(t, fix, speed, course, sigma))
        piece = _piece_at(net, link_id, direction, on_link)
        true_lon, true_lat = geo.to_int_units(*p)
        truth.append({"t": START_TIME + t, "lon": true_lon, "lat": true_lat, "link": link_id, "dir": direction,
                      "road": piece["road"] if piece else 0, "block": [piece["x"], piece["y"]] if piece else None,
                      "index": piece["index"] if piece else -1, "speed": round(v, 2), "heading": round(heading, 1),
                      "tunnel": tunnel, "standing": standing,
                      "fix": None if fix is None else {
                          "lon": round(fix[0], 8), "lat": round(fix[1], 8), "at": [int(round(lon_u)), int(round(lat_u))],
                          "speed": round(speed, 2), "course": round(course, 1)}})
    with open(os.path.join(out, name + ".nmea"), "w", encoding="ascii", newline="") as f:
        f.write("".join(nmea))
    with open(os.path.join(out, name + ".truth.jsonl"), "w", encoding="utf-8") as f:
        for line in truth:
            f.write(json.dumps(line, separators=(",", ":")) + "\n")
    return {"name": name, "fixes": len(samples), "sigma": sigma, "heading_sigma": heading_sigma, "rho": rho,
            "seed": seed, "start": START_TIME, "links": sorted({s[2] for s in samples})}


def write(out, model, index, traces=TRACES):
    folder = os.path.join(out, "traces")
    os.makedirs(folder, exist_ok=True)
    net = Network(model, index)
    listed = [make_trace(net, name, legs, sigma, hs, rho, seed, folder)
              for name, legs, sigma, hs, rho, seed in traces]
    with open(os.path.join(folder, "index.json"), "w", encoding="utf-8") as f:
        json.dump({"traces": listed}, f, ensure_ascii=False, separators=(",", ":"))
