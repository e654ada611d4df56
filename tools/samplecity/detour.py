"""The drive demo's GPS log that leaves the planned route at one junction.

The drive demo plans a route between two road nodes of the city (the nodes nearest two
offsets from the centre). This log drives that route as the route maker plans it, turns
off it at a junction about halfway, and from there follows the fastest route the route
maker plans to the destination, so that guidance sees the car leave the route once, asks
for a new one and is guided on it to the end.

  traces/demo_detour.nmea        the log (as the other traces, see traces.py)
  traces/demo_detour.truth.jsonl the truth of every fix
  traces/demo_detour.route.json  start and destination of the demo's request (map units)
    and the junction where the log leaves the route
"""

import json
import math
import os

import routes
import traces

# Offsets in map units from the city centre; the nodes nearest them are the demo's start
# and destination (as the drive demo asks).
START_OFFSET = (-60000, -60000)
DEST_OFFSET = (60000, 60000)
NAME = "demo_detour"
SIGMA, HEADING_SIGMA, RHO, SEED = 4.0, 3.0, 0.5, 21


def _nearest_node(rnet, units):
    p = rnet.to_metres(units)
    return min((k for k in range(len(rnet.nodes)) if rnet.degree(k) > 0),
               key=lambda k: (rnet.nodes[k][0] - p[0]) ** 2 + (rnet.nodes[k][1] - p[1]) ** 2)


def _exit_at(rnet, pieces, k):
    """A drivable link away from the junction at the end of piece k that the route does not
    take, or None."""
    node = pieces[k].end_node
    if node is None or k + 1 >= len(pieces):
        return None
    taken = {pieces[k].link.index, pieces[k + 1].link.index}
    for link, forward in rnet.edges_from(node):
        if link.index not in taken and link.length > 80.0:
            return link, forward
    return None


def _replanned(rnet, tnet, model, node, dest_node, arrived_by):
    """The links of the route maker's fastest route from node to dest_node, as the server
    plans it for a car arriving by arrived_by (link, forward); its shortest way where that
    route does not start at the node on whole links."""
    link, forward = arrived_by
    end = link.pts[-1] if forward else link.pts[0]
    before = link.pts[-2] if forward else link.pts[1]
    heading = math.degrees(math.atan2(end[0] - before[0], end[1] - before[1])) % 360.0
    route = routes.plan(rnet, tuple(model["nodes"][node]["pos"]), tuple(model["nodes"][dest_node]["pos"]),
                        routes.FASTEST, heading=heading)
    whole = route is not None and all(abs(p.length - p.link.length) < 0.5 for p in route.pieces)
    if not whole or route.pieces[0].link.index == link.index:
        return tnet.shortest(node + 1, dest_node + 1)  # world node ids count from 1
    return [(p.link.id, 1 if p.forward else -1) for p in route.pieces]


def write(out, model, index):
    rnet = routes.RoadNetwork(model)
    centre = rnet.centre
    start_node = _nearest_node(rnet, (centre[0] + START_OFFSET[0], centre[1] + START_OFFSET[1]))
    dest_node = _nearest_node(rnet, (centre[0] + DEST_OFFSET[0], centre[1] + DEST_OFFSET[1]))
    start, dest = model["nodes"][start_node]["pos"], model["nodes"][dest_node]["pos"]
    route = routes.plan(rnet, tuple(start), tuple(dest), routes.FASTEST)
    if route is None:
        raise ValueError("no route for the demo's detour")
    pieces = route.pieces
    middle = len(pieces) // 2
    order = sorted(range(1, len(pieces) - 2), key=lambda k: abs(k - middle))
    turn = next(((k, e) for k in order for e in [_exit_at(rnet, pieces, k)] if e), None)
    if turn is None:
        raise ValueError("no junction to leave the demo's route at")
    k, (link, forward) = turn
    steps = [(p.link.id, 1 if p.forward else -1) for p in pieces[:k + 1]]
    steps.append((link.id, 1 if forward else -1))
    tnet = traces.Network(model, index)
    far = link.to if forward else link.frm
    steps += _replanned(rnet, tnet, model, far, dest_node, (link, forward))
    folder = os.path.join(out, "traces")
    os.makedirs(folder, exist_ok=True)
    listed = traces.make_trace(tnet, NAME, [], SIGMA, HEADING_SIGMA, RHO, SEED, folder, steps=(steps, []))
    junction = model["nodes"][pieces[k].end_node]["pos"]
    with open(os.path.join(folder, NAME + ".route.json"), "w", encoding="utf-8") as f:
        json.dump({"start": start, "dest": dest, "leaves_at": junction, "fixes": listed["fixes"]}, f)
    return listed
