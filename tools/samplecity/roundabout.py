"""The sample city's roundabout: where the arterial at y = -4200 meets the street at
x = 5600, east of the outer ring, a one-way ring with four arms replaces the crossing.
Traffic keeps right, so the ring runs anticlockwise.

It is made after everything else of the city, in place: the four links that met at the
crossing are cut back to the ring and end at new nodes; the ring's links, nodes and road
come last. So no other link, node or road changes its number, and no route, trace or
bus line that keeps away from the crossing changes at all. The crossing's node stays
(without links) with its junction name, at the ring's centre.

The route maker (routeguide.py) gives a passage through the ring one guide point where
the route enters it, with the number of the exit taken and where each exit leaves."""

import math

import geo

FOW_ROUNDABOUT = 4
CENTRE = (5600.0, -4200.0)
RADIUS = 40.0
ARC_STEP = math.radians(10.0)
EXIT_MARK = 22.0  # metres out along an exit's road where its number is written


def add_roundabout(builder):
    nodes, links = builder.nodes, builder.links
    centre = min(range(len(nodes)), key=lambda n: geo.dist(nodes[n]["pos"], CENTRE))
    arms = [k for k, link in enumerate(links) if centre in (link["from"], link["to"])]
    if len(arms) != 4:
        raise ValueError("the roundabout's crossing has %d arms" % len(arms))
    cx, cy = nodes[centre]["pos"]
    ring = []  # (angle, node)
    for k in arms:
        link = links[k]
        if link["to"] == centre:
            link["points"] = geo.sub_polyline(link["points"], 0.0, link["length"] - RADIUS)
            end = link["points"][-1]
        else:
            link["points"] = geo.sub_polyline(link["points"], RADIUS, link["length"])
            end = link["points"][0]
        link["length"] -= RADIUS
        nodes.append({"pos": end})
        node = len(nodes) - 1
        link["to" if link["to"] == centre else "from"] = node
        ring.append((math.atan2(end[1] - cy, end[0] - cx), node))
    ring.sort()

    arterial = builder.roads[links[arms[0]]["road"]]
    builder.roads.append({"name": arterial["name"][:2] + "环岛", "class": 2, "points": [], "oneway": 1,
                          "number": None, "closed": True, "fow": FOW_ROUNDABOUT, "speed": 30, "links": []})
    road = len(builder.roads) - 1
    for i, (a0, n0) in enumerate(ring):
        a1, n1 = ring[(i + 1) % len(ring)]
        if a1 <= a0:
            a1 += 2 * math.pi
        steps = max(1, int(math.ceil((a1 - a0) / ARC_STEP)))
        arc = [nodes[n0]["pos"]]
        arc += [(cx + RADIUS * math.cos(a0 + (a1 - a0) * s / steps), cy + RADIUS * math.sin(a0 + (a1 - a0) * s / steps))
                for s in range(1, steps)]
        arc.append(nodes[n1]["pos"])
        links.append({"road": road, "from": n0, "to": n1, "points": arc, "length": geo.length(arc), "construct": 0})
        builder.roads[road]["links"].append(len(links) - 1)
    builder.roads[road]["points"] = [nodes[n]["pos"] for _, n in ring]


# ---- for the route maker ----------------------------------------------------------------
def passage(route, k):
    """When piece k + 1 of a route enters a roundabout from piece k: (index of the piece
    that leaves it, or None when the route ends on the ring; the number of the exit taken,
    0 when none; the ring's links; the nodes of its exits in the order of travel, the one
    back onto the road come by last). Otherwise None."""
    pieces = route.pieces
    if pieces[k].link.fow == FOW_ROUNDABOUT or pieces[k + 1].link.fow != FOW_ROUNDABOUT:
        return None
    net = route.net
    entry = pieces[k].end_node
    ring, exits = [], []
    node = entry
    while node is not None and len(ring) < 64:
        link = next((l for l in net.at_node.get(node, ()) if l.fow == FOW_ROUNDABOUT and l.frm == node), None)
        if link is None:
            break
        ring.append(link)
        node = link.to
        if _has_exit(net, node):
            exits.append(node)
        if node == entry:
            break
    m = k + 1
    while m < len(pieces) and pieces[m].link.fow == FOW_ROUNDABOUT:
        m += 1
    if m == len(pieces):
        return None, 0, ring, exits
    left = pieces[m - 1].end_node
    return m, exits.index(left) + 1 if left in exits else 0, ring, exits


def _has_exit(net, node):
    return any(l.fow != FOW_ROUNDABOUT and l.allows(l.frm == node) for l in net.at_node.get(node, ()))


def exit_mark(net, node):
    """Where the number of the exit at a ring node is written: a little way out along
    the road leaving there."""
    link = next(l for l in net.at_node.get(node, ()) if l.fow != FOW_ROUNDABOUT)
    s = min(EXIT_MARK, link.length)
    return link.point_at(s if link.frm == node else link.length - s)
