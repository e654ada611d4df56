#!/usr/bin/python3
"""Drives for the prefetch's tests and benchmark: route shapes planned by the route maker
on the sample city's network, as the drive-route control hands them to matching (shape
points in map units, 1/2560 arc-second).

  drives.py --world DIR/world.json --out DIR/drives

writes DIR/drives/<name>.json: {"name", "length" (metres along the shape), "points"
([longitude, latitude] pairs)}.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import routes  # noqa: E402

# Start, way points and destination in metres from the city centre: three quarters of the
# outer ring and on, about 30 km.
RING = [(-5000.0, -1000.0), (-1000.0, 5000.0), (5000.0, 1000.0), (1000.0, -5000.0), (-500.0, -5000.0)]
DRIVES = {"ring30": RING}
# The prefetch's tables change at 20 km; the drive must be longer.
MIN_LENGTH = {"ring30": 25000.0}


def shape(net, waypoints):
    units = [net.to_units(p) for p in waypoints]
    route = routes.plan(net, units[0], units[-1], vias=units[1:-1])
    if route is None:
        raise SystemExit("no route through %r" % (waypoints,))
    points = []
    for p in route.polyline:
        u = list(net.to_units(p))
        if not points or points[-1] != u:
            points.append(u)
    return route.length, points


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--world", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    net = routes.RoadNetwork.load(args.world)
    os.makedirs(args.out, exist_ok=True)
    for name, waypoints in DRIVES.items():
        length, points = shape(net, waypoints)
        if length < MIN_LENGTH.get(name, 0.0):
            raise SystemExit("drive %s is only %.0f m long" % (name, length))
        with open(os.path.join(args.out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump({"name": name, "length": round(length, 1), "points": points}, f)


if __name__ == "__main__":
    main()
