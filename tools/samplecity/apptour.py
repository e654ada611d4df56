"""GPS logs of the app's tour, which starts where the drive demo starts (the road node
nearest its offset from the centre) and goes to the first place a name search for its
keyword finds from there.

  traces/app_tour_stand.nmea  the car standing at the start (the tour's location)
  traces/app_tour.nmea        the car standing at the start, then driving the route of
                              the tour's condition to the place (the replayed drive)
  traces/app_tour.route.json  start, keyword, place, condition and the seconds of the
                              stand before the drive (map units)
each with its truth file, as the other traces (see traces.py).
"""

import json
import os

import detour
import places
import routes
import traces

KEYWORD = "博物馆"
# The route the tour drives: the one it switches to in the route overview.
CONDITION = routes.SHORTEST
STAND_ALONE = 3600  # seconds: longer than any tour
STAND_BEFORE_DRIVE = 300  # seconds: the tour's first steps take less on its clock
SIGMA, HEADING_SIGMA, RHO, SEED = 3.0, 3.0, 0.5, 31


def write(out, model, index):
    rnet = routes.RoadNetwork(model)
    centre = rnet.centre
    start_node = detour._nearest_node(rnet, (centre[0] + detour.START_OFFSET[0], centre[1] + detour.START_OFFSET[1]))
    start = model["nodes"][start_node]["pos"]
    kind, found = places.name_search(places.build(model), KEYWORD, start[0], start[1], 0)
    if kind != "places" or not found:
        raise ValueError("no place for the app tour's keyword")
    place = found[0][1]
    dest = [place["lon"], place["lat"]]
    route = routes.plan(rnet, tuple(start), tuple(dest), CONDITION)
    if route is None:
        raise ValueError("no route for the app tour")
    steps = [(p.link.id, 1 if p.forward else -1) for p in route.pieces]
    folder = os.path.join(out, "traces")
    os.makedirs(folder, exist_ok=True)
    tnet = traces.Network(model, index)
    listed = [
        traces.make_trace(tnet, "app_tour_stand", [], SIGMA, HEADING_SIGMA, RHO, SEED, folder,
                          steps=(steps[:1], [(0, STAND_ALONE)])),
        traces.make_trace(tnet, "app_tour", [], SIGMA, HEADING_SIGMA, RHO, SEED + 1, folder,
                          steps=(steps, [(0, STAND_BEFORE_DRIVE)])),
    ]
    with open(os.path.join(folder, "app_tour.route.json"), "w", encoding="utf-8") as f:
        json.dump({"start": start, "keyword": KEYWORD, "dest": dest, "dest_name": place["name"],
                   "condition": CONDITION, "stand_seconds": STAND_BEFORE_DRIVE}, f, ensure_ascii=False)
    return listed
