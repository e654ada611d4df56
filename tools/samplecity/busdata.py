"""The bus lines and stops that the bus search services find, made from the world's bus
lines (world.json "bus_lines", "bus_stops"):

- every world line runs both ways: direction 0 along its shape, 1 back, each a line of
  its own with an id above 2^31 (LINE_ID_BASE + 2 x world id + direction) and the name
  "1路(first stop-last stop)";
- length in metres along the shape, first and last departures, running time and
  departure interval in minutes, starting and full fare in tenths of a yuan (the reply's
  unit; the full fare adds a yuan for each whole 10 km of the line), a card flag (night lines
  take cash only), a kind (1 for a loop) and a type (1 day, 2 special, 3 night);
- the shape resampled so that each point follows the one before by whole multiples of 32
  map units within a signed 16-bit count of them (the reply's delta encoding);
- stops with ids above 2^31, their position, and the text of the lines that serve them or
  a stop of the same name within SAME_STOP_METRES ("1路;52路").

samplecity.py writes `build(world)` to DIR/bussearch.json; the bus search of the reference
server answers from that file with the functions below, and tests read the same file for
the expected answers.
"""

import math

import geo

LINE_ID_BASE = 3000000000
STOP_ID_BASE = 2200000000
DELTA_UNIT = 32
MAX_STEPS = 32767  # one delta, in units of 32, fits a signed 16-bit value
SAME_STOP_METRES = 300.0
SPEED_KMH = 18.0
FARE_UNITS = 10  # tenths of a yuan to the yuan of the world's fares
STOP_MINUTES = 0.5
CITY_CODE = 110100
PROVINCE_CODE = 110000
# Lines of one name for paging a long line list, and a line whose times, interval and
# fares the server does not know.
PAGING_BASE = "通勤"
PAGING_LINES = 100
PAGING_ID_BASE = LINE_ID_BASE + 1000000
UNKNOWN_LINES = (("郊游专线", 15), ("郊游免费线", 0))
UNKNOWN_LENGTH = 12345
DISTRICTS = [(110101, (-1, 1)), (110102, (1, 1)), (110105, (-1, -1)), (110106, (1, -1))]
DISTRICT_SPLIT = (-300.0, 400.0)  # metres east and north of the centre


def metres_of(pos):
    """Metres east and north of the centre of a position in map units."""
    return ((pos[0] - geo.CENTRE_LON) / geo.LON_UNITS_PER_METRE, (pos[1] - geo.CENTRE_LAT) / geo.LAT_UNITS_PER_METRE)


def district_of(pos):
    """The administrative code of the district a position (map units) lies in."""
    x, y = metres_of(pos)
    for code, (sx, sy) in DISTRICTS:
        if (x >= DISTRICT_SPLIT[0]) == (sx > 0) and (y >= DISTRICT_SPLIT[1]) == (sy > 0):
            return code
    return DISTRICTS[0][0]


def in_area(codes, admin):
    """Whether positions of these districts lie in the area of the code (the city's or a
    district's)."""
    return admin in (CITY_CODE, PROVINCE_CODE) or admin in codes


def resample(points):
    """The polyline in map units with each point moved onto the grid of 32 units from the
    first, repeats dropped and long steps split, so that every step is a whole number of
    32-unit steps within a signed 16-bit count."""
    first = points[0]
    out = [list(first)]
    for p in points[1:]:
        q = [first[0] + DELTA_UNIT * int(round((p[0] - first[0]) / DELTA_UNIT)),
             first[1] + DELTA_UNIT * int(round((p[1] - first[1]) / DELTA_UNIT))]
        last = out[-1]
        steps = [(q[0] - last[0]) // DELTA_UNIT, (q[1] - last[1]) // DELTA_UNIT]
        if steps == [0, 0]:
            continue
        n = max(1, -(-max(abs(steps[0]), abs(steps[1])) // MAX_STEPS))
        for i in range(1, n + 1):
            out.append([last[0] + DELTA_UNIT * (steps[0] * i // n), last[1] + DELTA_UNIT * (steps[1] * i // n)])
    return out


def _line_type(name):
    if name.startswith("夜"):
        return 3
    if name.startswith("特"):
        return 2
    return 1


def build(world):
    stops_by_id = {s["id"]: s for s in world.get("bus_stops", [])}
    serving = {}
    for line in world.get("bus_lines", []):
        for s in line["stops"]:
            serving.setdefault(s, [])
            if line["name"] not in serving[s]:
                serving[s].append(line["name"])
    stops = []
    for s in sorted(stops_by_id.values(), key=lambda s: s["id"]):
        here = metres_of(s["pos"])
        names = []
        for other in sorted(stops_by_id.values(), key=lambda o: o["id"]):
            if other["name"] != s["name"] or geo.dist(here, metres_of(other["pos"])) > SAME_STOP_METRES:
                continue
            for n in serving.get(other["id"], []):
                if n not in names:
                    names.append(n)
        stops.append({"id": STOP_ID_BASE + s["id"], "name": s["name"], "lon": s["pos"][0], "lat": s["pos"][1],
                      "admin_code": district_of(s["pos"]), "lines": ";".join(names)})
    stop_of = {s["id"] - STOP_ID_BASE: s for s in stops}
    lines = []
    for line in world.get("bus_lines", []):
        metres = geo.length([metres_of(p) for p in line["shape"]])
        kind_type = _line_type(line["name"])
        loop = line["stops"][0] == line["stops"][-1] or line["shape"][0] == line["shape"][-1]
        for direction in (0, 1):
            order = line["stops"] if direction == 0 else list(reversed(line["stops"]))
            shape = line["shape"] if direction == 0 else list(reversed(line["shape"]))
            first, last = stop_of[order[0]]["name"], stop_of[order[-1]]["name"]
            minutes = metres / 1000.0 / SPEED_KMH * 60.0 + STOP_MINUTES * len(order)
            lines.append({
                "id": LINE_ID_BASE + 2 * line["id"] + direction,
                "base": line["name"],
                "name": "%s(%s-%s)" % (line["name"], first, last),
                "kind": 1 if loop else 0,
                "type": kind_type,
                "direction": direction,
                "length": int(round(metres)),
                "first": line["first"],
                "last": line["last"],
                "minutes": int(math.ceil(minutes)),
                "interval": {1: 6, 2: 10, 3: 20}[kind_type],
                "start_price": FARE_UNITS * line["fare"],
                "full_price": FARE_UNITS * (line["fare"] + int(metres // 10000)),
                "card": kind_type != 3,
                "stops": [STOP_ID_BASE + s for s in order],
                "shape": resample(shape),
                "admin_codes": sorted({stop_of[s]["admin_code"] for s in order}),
            })
    return {"stops": stops, "lines": lines + _extra_lines(lines)}


def _extra_lines(lines):
    """Copies of the first line's path under names without "路": PAGING_LINES of one name part,
    and the lines of UNKNOWN_LINES with unknown times, interval 0 and the given fare."""
    if not lines:
        return []
    model = lines[0]
    extra = []
    for n in range(1, PAGING_LINES + 1):
        base = "%s%d号线" % (PAGING_BASE, n)
        extra.append(dict(model, id=PAGING_ID_BASE + n, base=base, name=base))
    for k, (base, fare) in enumerate(UNKNOWN_LINES):
        extra.append(dict(model, id=PAGING_ID_BASE + PAGING_LINES + 1 + k, base=base, name=base,
                          first="--:--", last="--:--", interval=0, start_price=fare, full_price=fare,
                          length=UNKNOWN_LENGTH))
    return extra


# ---- the searches, shared by the reference server and the tests' expectations ------------

def _metres(lon_a, lat_a, lon_b, lat_b):
    return geo.dist(metres_of((lon_a, lat_a)), metres_of((lon_b, lat_b)))


def _ranked(items, near, distance_of):
    """Items by distance from `near` (lon, lat), else by id."""
    if near is None:
        return sorted(items, key=lambda i: i["id"])
    return sorted(items, key=lambda i: (distance_of(i, near), i["id"]))


def _stop_distance(stop, near):
    return _metres(near[0], near[1], stop["lon"], stop["lat"])


def _line_distance(data, line, near):
    stops = {s["id"]: s for s in data["stops"]}
    return min(_stop_distance(stops[s], near) for s in line["stops"])


def stops_by_name(data, name, admin=0, near=None):
    """The stops whose names hold `name`, in the area of `admin` (0: anywhere), nearest to
    `near` first (or by id)."""
    found = [s for s in data["stops"] if name and name in s["name"] and (not admin or in_area([s["admin_code"]], admin))]
    return _ranked(found, near, _stop_distance)


def _lines_where(data, keep, admin, near):
    found = [l for l in data["lines"] if keep(l) and (not admin or in_area(l["admin_codes"], admin))]
    return _ranked(found, near, lambda l, n: _line_distance(data, l, n))


def lines_by_name(data, name, exact, admin=0, near=None):
    """The lines whose names hold `name`, or (exact) whose line name is `name`, with or
    without the stops in brackets."""
    if exact:
        return _lines_where(data, lambda l: name in (l["base"], l["name"]), admin, near)
    return _lines_where(data, lambda l: bool(name) and name in l["name"], admin, near)


def lines_through_stop(data, stop_name, admin=0, near=None):
    """The lines that serve a stop whose name holds `stop_name`."""
    ids = {s["id"] for s in data["stops"] if stop_name and stop_name in s["name"]}
    return _lines_where(data, lambda l: bool(ids.intersection(l["stops"])), admin, near)


def line_by_id(data, line_id):
    for line in data["lines"]:
        if line["id"] == line_id:
            return line
    return None


def page(found, number, size):
    start = max(0, (number - 1) * size)
    return found[start:start + max(0, size)]
