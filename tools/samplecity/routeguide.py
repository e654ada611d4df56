"""From a planned drive route to the records of its reply (routecodec.Reply).

The route is cut into links at its guide points: where it turns, where the road's name,
class, form of way or construction (bridge, tunnel) changes, at a toll gate, where it
passes a service area, and at the destination.
Guide points closer than MIN_SEGMENT to the one before are dropped, so no link and no
shape segment is shorter than that. Each guide point carries:
  - voice prompts before its manoeuvre, sorted by falling distance, and camera prompts
    for the city's cameras on its link in the direction of travel;
  - a route-detail step ("沿X行驶*，右转进入Y", the "*" standing for the link's length);
  - an enlarged junction map at turns between major roads and at highway exits;
  - manoeuvre panel entries (the manoeuvre, a toll gate, a highway exit, a service area
    passed by, speed-limit points);
  - road names with the road attribute word: form of way << 11 and the construction bits;
  - related guide points (data-carrying points that follow within RELATED_WITHIN);
  - warning icons at the cameras.

    reply = make_reply(route, first_part_metres=5000)
    data = routecodec.encode(reply)

or, for a request as the drive route service receives it:

    data = drive_reply(net, start, dest, condition=1, ufodir=16382)
"""

import math

import geo
import roundabout
import routecodec as rc
from features import FOW_SERVICE_AREA
from geo import bearing
from routes import ALTERNATIVE, FASTEST, SHORTEST, heading_from_ufodir, plan, turn_angle

MIN_SEGMENT = 10.0  # metres
RELATED_WITHIN = 150.0
FIRST_PART_METRES = 5000.0
MAX_DELTA = 30000  # shape units per delta, inside the 16-bit range with room to spare
ARRIVE_DIST = 30

# Manoeuvres: panel code and the words of the prompt.
STRAIGHT = (1, "直行")
KEEP_RIGHT = (34, "靠右行驶")
KEEP_LEFT = (35, "靠左行驶")
SLIGHT_RIGHT = (24, "向右前方行驶")
SLIGHT_LEFT = (25, "向左前方行驶")
RIGHT = (39, "右转")
LEFT = (40, "左转")
SHARP_RIGHT = (43, "向右后方行驶")
SHARP_LEFT = (44, "向左后方行驶")
U_TURN = (45, "掉头")
TUNNEL = (249, "进入隧道")
TOLL_GATE = (250, "通过收费站")
DESTINATION = (252, "到达目的地")
ROUNDABOUT = (255, "进入环岛")
HIGHWAY_EXIT_CODE = 253
SERVICE_AREA_CODE = 254

# Construction kinds of the world model and their bits in the road attribute word.
CONSTRUCT_BITS = {0: 0, 1: 0x20, 2: 0x10, 3: 0x40}
CONSTRUCT_WORDS = {(0, 1): "上桥", (1, 0): "下桥", (0, 2): "进入隧道", (2, 0): "驶出隧道"}

# Prompt distances before a manoeuvre by the class of the road leading to it.
PROMPT_DISTANCES = {0: (2000, 1000, 500), 1: (1000, 500, 200), 2: (600, 300, 100), 3: (500, 200, 50)}
PROMPT_DISTANCES_MINOR = (300, 100, 30)

# World camera types: voice kind, panel code for a limit of v km/h, words.
CAMERA_SPEED = 1
CAMERA_RED_LIGHT = 2
CAMERA_OTHER = 3

CONDITION_NAMES = {FASTEST: "推荐路线", SHORTEST: "最短路线", ALTERNATIVE: "备选路线"}
COMPASS = ["北", "东北", "东", "东南", "南", "西南", "西", "西北"]


def _units5(metres):
    """Metres in the reply's 5-metre units, rounded, within 16 bits."""
    return max(0, min(0xFFFF, int(round(metres / 5.0))))


def _ceil5(metres):
    return max(0, min(0xFFFF, int(math.ceil(metres / 5.0))))


def _forward(text):
    """The prompt's length measure: about two characters a unit."""
    return max(1, min(255, len(text.replace("*", "")) // 2))


_dist = geo.dist


class _Junction:
    """Where two pieces of the route meet, with what changes there."""

    def __init__(self, route, k):
        self.route = route
        self.before = route.pieces[k]
        self.after = route.pieces[k + 1]
        self.cum = route.piece_start[k + 1]
        self.node = self.before.end_node
        a, b = self.before.link, self.after.link
        self.renamed = a.name != b.name
        self.reclassed = a.cls != b.cls or a.fow != b.fow
        self.construct_change = (a.construct, b.construct) if a.construct != b.construct else None
        self.exit = a.cls == 0 and b.cls != 0
        # (piece leaving, exit number, ring links, exit nodes) where the route enters a ring
        self.roundabout = roundabout.passage(route, k)
        self.on_ring = a.fow == roundabout.FOW_ROUNDABOUT
        net = route.net
        self.toll = self.node is not None and net.node_kinds.get(self.node) == "toll"
        self.service_area = None  # the service area the route passes by
        if self.node is not None and a.cls == 0 and b.cls == 0:
            self.service_area = next((l.name for l in net.at_node.get(self.node, ())
                                      if l.fow == FOW_SERVICE_AREA and l.frm == self.node), None)
        self.manoeuvre = self._manoeuvre()

    def _manoeuvre(self):
        if self.roundabout is not None:
            return ROUNDABOUT
        route = self.route
        b_in = route.bearing_at(self.cum, before=True)
        b_out = route.bearing_at(self.cum, before=False)
        if b_in is None or b_out is None:
            return STRAIGHT
        angle = turn_angle(b_in, b_out)
        if self.before.link is self.after.link:
            return U_TURN
        a = abs(angle)
        if a <= 20.0:
            # Another way within 30 degrees makes "straight on" a choice of side.
            others = self._other_bearings()
            close = [o for o in others if abs(turn_angle(b_out, o)) <= 30.0]
            if close:
                side = turn_angle(b_out, close[0])
                return KEEP_LEFT if side > 0 else KEEP_RIGHT
            return STRAIGHT
        if a <= 60.0:
            return SLIGHT_RIGHT if angle > 0 else SLIGHT_LEFT
        if a <= 135.0:
            return RIGHT if angle > 0 else LEFT
        return SHARP_RIGHT if angle > 0 else SHARP_LEFT

    def _other_bearings(self):
        if self.node is None:
            return []
        net = self.route.net
        here = net.nodes[self.node]
        out = []
        for link, forward in net.edges_from(self.node):
            if link is self.after.link or link is self.before.link:
                continue
            ahead = link.point_at(20.0 if forward else link.length - 20.0)
            if _dist(here, ahead) > 1e-6:
                out.append(bearing(here, ahead))
        return out

    def leaving(self):
        """The link the route takes on after this point: past the ring at a roundabout."""
        if self.roundabout is not None and self.roundabout[0] is not None:
            return self.route.pieces[self.roundabout[0]].link
        return self.after.link

    def is_guide_point(self):
        # A passage through a roundabout is guided where it enters the ring.
        if self.on_ring:
            return False
        return (self.manoeuvre is not STRAIGHT or self.renamed or self.reclassed or self.construct_change
                or self.exit or self.toll or self.service_area)


class _Stop:
    """A guide point: a junction kept, or the destination."""

    def __init__(self, cum, junction=None):
        self.cum = cum
        self.junction = junction
        self.record = rc.GuidePoint()
        self.cameras = []  # (route distance, world camera)

    @property
    def is_destination(self):
        return self.junction is None

    @property
    def manoeuvre(self):
        return DESTINATION if self.junction is None else self.junction.manoeuvre


def _guide_stops(route):
    stops = []
    last = 0.0
    for k in range(len(route.pieces) - 1):
        j = _Junction(route, k)
        if not j.is_guide_point() or j.cum - last < MIN_SEGMENT:
            continue
        stops.append(_Stop(j.cum, j))
        last = j.cum
    while stops and route.length - stops[-1].cum < MIN_SEGMENT:
        stops.pop()
    stops.append(_Stop(route.length))
    return stops


def _thin(points, net):
    """Shape nodes in map units: none closer than MIN_SEGMENT to the one kept before, no
    delta beyond MAX_DELTA units."""
    kept = [points[0]]
    for p in points[1:-1]:
        if _dist(p, kept[-1]) >= MIN_SEGMENT:
            kept.append(p)
    if len(kept) > 1 and _dist(kept[-1], points[-1]) < MIN_SEGMENT:
        kept.pop()
    kept.append(points[-1])
    units = [net.to_units(p) for p in kept]
    out = [units[0]]
    for q in units[1:]:
        p = out[-1]
        n = max(1, math.ceil(max(abs(q[0] - p[0]), abs(q[1] - p[1])) / MAX_DELTA))
        for i in range(1, n):
            out.append((int(round(p[0] + (q[0] - p[0]) * i / n)), int(round(p[1] + (q[1] - p[1]) * i / n))))
        out.append(q)
    return out


def _deltas(nodes, precision):
    """Deltas in units of precision; the nodes after the first follow from the rounded ones
    before them, so the decoded shape is the one the truth holds."""
    out = []
    x, y = nodes[0]
    for q in nodes[1:]:
        dx = int(round((q[0] - x) / precision))
        dy = int(round((q[1] - y) / precision))
        out.append((dx, dy))
        x += dx * precision
        y += dy * precision
    return out


def _simple_list(route, scale, tolerance):
    net = route.net
    pts = geo.simplify(route.polyline, tolerance)
    units = [net.to_units(p) for p in pts]
    biggest = max([max(abs(b[0] - a[0]), abs(b[1] - a[1])) for a, b in zip(units, units[1:])] or [0])
    precision = max(1, math.ceil(biggest / 32000.0))
    deltas = [d for d in _deltas(units, precision) if d != (0, 0)]
    return rc.SimpleList(scale, precision, units[0], deltas)


def _route_cameras(route):
    """(route distance, camera) for every camera on the route facing the direction of travel."""
    net = route.net
    found = []
    for k, piece in enumerate(route.pieces):
        for cam in net.cameras.get(piece.link.index, ()):
            _, s = piece.link.project(net.to_metres(cam["pos"]))
            lo, hi = min(piece.s0, piece.s1), max(piece.s0, piece.s1)
            if not lo <= s <= hi:
                continue
            ahead = piece.link.point_at(s + 5.0 if piece.forward else s - 5.0)
            here = piece.link.point_at(s)
            if abs(turn_angle(bearing(here, ahead), cam.get("heading", 0.0))) > 60.0:
                continue
            found.append((route.piece_start[k] + abs(s - piece.s0), cam))
    return sorted(found, key=lambda c: c[0])


def _camera_words(cam):
    """Voice kind, panel code, prompt and panel texts of a world camera."""
    if cam["type"] == CAMERA_SPEED:
        limit = int(cam.get("speed", 0))
        code = 234 + limit // 10 if 20 <= limit <= 120 and limit % 10 == 0 else 231
        return 4, limit, code, ["前方", "*", "有限速拍照", "，限速%d公里" % limit]
    if cam["type"] == CAMERA_RED_LIGHT:
        return 1, 0, 233, ["前方", "*", "有闯红灯拍照"]
    return 2, 0, 231, ["前方", "*", "有电子眼"]


def _compass(b):
    return COMPASS[int(((b + 22.5) % 360.0) // 45.0)]


class _ReplyMaker:
    def __init__(self, route, first_part_metres):
        self.route = route
        self.net = route.net
        self.first_part_metres = first_part_metres
        self.stops = _guide_stops(route)
        self.reply = rc.Reply()
        self.reply.condition = route.condition

    def make(self):
        route = self.route
        prev_cum, prev_time = 0.0, 0
        starts = []
        for stop in self.stops:
            starts.append(prev_cum)
            prev_cum = stop.cum
        for cam_cum, cam in _route_cameras(route):
            for stop, start in zip(self.stops, starts):
                if start < cam_cum < stop.cum:
                    stop.cameras.append((cam_cum, cam))
                    break
        last_voice_cum = 0.0
        for index, (stop, start) in enumerate(zip(self.stops, starts)):
            rec = stop.record
            rec.road_len = int(round(stop.cum)) - int(round(start))
            time = int(round(route.time_to(stop.cum)))
            rec.time = max(0, min(0xFFFF, time - prev_time))
            prev_time += rec.time
            piece = route.pieces[route.piece_at(stop.cum - 1e-3)]
            rec.road_kind = piece.link.cls
            nodes = _thin(route.stretch(start, stop.cum), self.net)
            rec.first = nodes[0]
            rec.deltas = _deltas(nodes, 1)
            self._voices(stop, piece, stop.cum - last_voice_cum)
            if rec.voices is not None:
                last_voice_cum = stop.cum
            self._detail(stop, piece, index)
            self._broaden(stop, piece)
            self._panel(stop)
            self._road(stop, piece)
            self._icons(stop)
        self._related()
        self.reply.points = [s.record for s in self.stops]
        self._summary()
        self._first_part()
        return self.reply

    # -- per guide point ----------------------------------------------------------------
    def _next_name(self, stop):
        if stop.is_destination:
            return None
        return stop.junction.leaving().name or None

    def _action(self, stop):
        """The words for what happens at the point, and the road taken."""
        code, words = stop.manoeuvre
        if stop.is_destination:
            return words, None
        j = stop.junction
        nxt = self._next_name(stop)
        if j.roundabout is not None:
            number = j.roundabout[1]
            return (words + "，从第%d出口驶出" % number if number else words), nxt
        if stop.manoeuvre is STRAIGHT:
            if j.toll:
                return TOLL_GATE[1], None
            if j.service_area and not j.renamed:
                return "经过" + j.service_area, None
            if j.construct_change in CONSTRUCT_WORDS and not j.renamed:
                return CONSTRUCT_WORDS[j.construct_change], None
            if j.renamed:
                return "直行", nxt
            return "继续直行", None
        return words, nxt if j.renamed else None

    def _roundabout_broaden(self, stop, offsets):
        """The ring and its roads, the route through it, and where its exits leave."""
        j = stop.junction
        net, route = self.net, self.route
        leave, number, ring, exits = j.roundabout
        ring_nodes = {l.frm for l in ring} | {l.to for l in ring}
        centre = net.to_units((sum(net.nodes[n][0] for n in ring_nodes) / len(ring_nodes),
                               sum(net.nodes[n][1] for n in ring_nodes) / len(ring_nodes)))
        end = route.piece_start[leave] if leave is not None else route.length
        links = [offsets(_thin(route.stretch(max(0.0, stop.cum - 150.0), min(route.length, end + 150.0)), net),
                         centre)]
        for link in ring:
            links.append(offsets(_thin(link.pts, net), centre))
        for node in sorted(ring_nodes):
            for link in net.at_node.get(node, ()):
                if link.fow == roundabout.FOW_ROUNDABOUT:
                    continue
                stretch = link.stretch(0.0, min(120.0, link.length)) if link.frm == node else \
                    link.stretch(link.length, max(0.0, link.length - 120.0))
                links.append(offsets(_thin(stretch, net), centre))
        marks = offsets([net.to_units(roundabout.exit_mark(net, n)) for n in exits], centre)
        return centre, links, (number, marks)

    def _voices(self, stop, piece, room):
        rec = stop.record
        manoeuvre = stop.manoeuvre
        j = stop.junction
        tunnel = j is not None and j.construct_change == (0, 2)
        toll = j is not None and j.toll
        voices = []
        if manoeuvre is not STRAIGHT or tunnel or toll:
            code, words = manoeuvre if manoeuvre is not STRAIGHT else (TOLL_GATE if toll else TUNNEL)
            action, nxt = self._action(stop) if manoeuvre is not STRAIGHT else (words, None)
            pieces = ["前方", "*", action] + (["进入", nxt] if nxt else [])
            wanted = PROMPT_DISTANCES.get(piece.link.cls, PROMPT_DISTANCES_MINOR)
            fits = [d for d in wanted if d <= room - 20.0]
            if not fits:
                fits = [max(5, int(room // 5) * 5 - 5)]
            text = "".join(pieces)
            for d in fits:
                voices.append(rc.Voice(0, _units5(d), _forward(text), pieces))
        for cam_cum, cam in stop.cameras:
            kind, limit, _, pieces = _camera_words(cam)
            to_guide = stop.cum - cam_cum
            before = 300.0 if piece.link.cls <= 1 else 200.0
            voices.append(rc.Voice(kind, _units5(before), _forward("".join(pieces)), pieces,
                                   camera=(_units5(to_guide), 4, limit if kind == 4 else 0)))
        if voices:
            voices.sort(key=lambda v: -v.guide5)
            rec.voices = voices

    def _detail(self, stop, piece, index):
        action, nxt = self._action(stop)
        cur = piece.link.name
        pieces = (["沿", cur, "行驶"] if cur else ["行驶"]) + ["*", "，", action] + (["进入", nxt] if nxt else [])
        # A turn onto a bridge or into a tunnel: the step says so, or the list would leave
        # the bridge it never went onto.
        j = stop.junction
        change = CONSTRUCT_WORDS.get(j.construct_change) if j is not None else None
        if change and change != action:
            pieces += ["，", change]
        code = stop.manoeuvre[0]
        stop.record.detail = rc.Detail(pieces, header=1 if index == 0 else 0,
                                       end=1 if stop.is_destination else 0, reserved=code)

    def _broaden(self, stop, piece):
        j = stop.junction
        if j is None or j.node is None:
            return
        turning = stop.manoeuvre not in (STRAIGHT, U_TURN)
        major = j.before.link.cls <= 3 and j.after.link.cls <= 3
        if not (j.exit or j.roundabout is not None or (turning and major and self.net.degree(j.node) >= 3)):
            return
        net = self.net
        centre = net.to_units(net.nodes[j.node])
        route = self.route

        def offsets(units, centre=centre):
            out = []
            for q in units:
                out.append((int(round((q[0] - centre[0]) / 32.0)), int(round((q[1] - centre[1]) / 32.0))))
            return out

        links = [offsets(_thin(route.stretch(max(0.0, stop.cum - 150.0), min(route.length, stop.cum + 150.0)),
                               net))]
        for link in net.at_node.get(j.node, ()):
            if link is j.before.link or link is j.after.link:
                continue
            stretch = link.stretch(0.0, min(120.0, link.length)) if link.frm == j.node else \
                link.stretch(link.length, max(0.0, link.length - 120.0))
            lst = offsets(_thin(stretch, net))
            if lst not in links:
                links.append(lst)
        half_w = int(round(180.0 * net.upm[0] / 16.0))
        half_h = int(round(180.0 * net.upm[1] / 16.0))
        exits = None
        kind = 1
        if j.roundabout is not None:
            kind |= 0x02
            centre, links, exits = self._roundabout_broaden(stop, offsets)
        elif j.exit:
            kind |= 0x02
            exits = (1, offsets([net.to_units(route.point_at(min(route.length, stop.cum + 100.0)))]))
        guide = 500.0 if j.before.link.cls <= 1 else 300.0
        stop.record.broaden = rc.BroadenMap(kind, _units5(guide), -2, centre, half_w, half_h, links, exits)

    def _panel(self, stop):
        rec = stop.record
        entries = []
        manoeuvre = stop.manoeuvre
        j = stop.junction
        shown = _ceil5(min(rec.road_len, 300000))
        if manoeuvre is not STRAIGHT:
            action, nxt = self._action(stop)
            entries.append(rc.PanelEntry(manoeuvre[0], shown, 0, ["前方", "*", action] + (["进入", nxt] if nxt else [])))
        elif j is not None and j.toll:
            entries.append(rc.PanelEntry(TOLL_GATE[0], shown, 0, ["前方", "*", TOLL_GATE[1]]))
        elif j is not None and j.construct_change == (0, 2):
            entries.append(rc.PanelEntry(TUNNEL[0], shown, 0, ["前方", "*", TUNNEL[1]]))
        if j is not None and j.exit:
            entries.append(rc.PanelEntry(HIGHWAY_EXIT_CODE, _ceil5(min(rec.road_len, 2000)), 0, ["*", "后驶出高速"]))
        if j is not None and j.service_area:
            entries.append(rc.PanelEntry(SERVICE_AREA_CODE, _ceil5(min(rec.road_len, 2000)), 0,
                                         ["前方", "*", "有", j.service_area]))
        for cam_cum, cam in stop.cameras:
            _, _, code, pieces = _camera_words(cam)
            to_guide = stop.cum - cam_cum
            entries.append(rc.PanelEntry(code, _units5(to_guide + 300.0), _units5(to_guide), pieces))
        if entries:
            rec.panel = entries

    def _road(self, stop, piece):
        link = piece.link
        attr = (link.fow & 0x1F) << 11 | CONSTRUCT_BITS.get(link.construct, 0)
        stop.record.road = (link.name or None, self._next_name(stop), attr)

    def _icons(self, stop):
        for cam_cum, cam in stop.cameras:
            to_guide = stop.cum - cam_cum
            stop.record.icons.append(rc.WarnIcon(cam["type"], _units5(to_guide + 500.0), _units5(to_guide),
                                                 tuple(cam["pos"])))

    def _related(self):
        for k, stop in enumerate(self.stops):
            related = []
            for m in range(k + 1, min(len(self.stops), k + 256)):
                other = self.stops[m]
                if other.cum - stop.cum > RELATED_WITHIN or len(related) == 3:
                    break
                r = other.record
                if r.voices is not None or r.panel is not None or r.broaden is not None:
                    related.append(m - k)
            stop.record.related = related

    # -- the route as a whole -----------------------------------------------------------
    def _summary(self):
        route = self.route
        s = self.reply.summary
        first = route.pieces[0].link
        s.unnamed = CONDITION_NAMES.get(route.condition, CONDITION_NAMES[FASTEST])
        last = route.pieces[-1].link
        s.dest_name = last.name or None
        heading = route.bearing_at(0.0, before=False)
        start_road = first.name or "道路"
        s.start_voice = "请沿%s向%s行驶" % (start_road, _compass(heading if heading is not None else 0.0))
        s.dest_voice = "已到达目的地附近，本次导航结束"
        s.arrive_dist = ARRIVE_DIST
        points = self.reply.points
        s.total_len = sum(p.road_len for p in points)
        s.cost_time = sum(p.time for p in points)
        units = [self.net.to_units(p) for p in route.polyline]
        s.range = (min(u[0] for u in units), min(u[1] for u in units),
                   max(u[0] for u in units), max(u[1] for u in units))
        s.simple_lists = [_simple_list(route, 50000, 15.0), _simple_list(route, 200000, 80.0)]
        by_road = {}
        for piece in route.pieces:
            if piece.link.name:
                by_road[piece.link.name] = by_road.get(piece.link.name, 0.0) + piece.length
        main = sorted(by_road, key=lambda n: -by_road[n])[:2]
        s.summary_text = "途经" + "、".join(main) if main else None

    def _first_part(self):
        """The first part ends after the guide point that passes first_part_metres."""
        cum = 0
        for k, p in enumerate(self.reply.points):
            cum += p.road_len
            if cum >= self.first_part_metres:
                self.reply.first_part = k + 1 if k + 1 < len(self.reply.points) else None
                return
        self.reply.first_part = None


def make_reply(route, first_part_metres=FIRST_PART_METRES):
    """The reply records of a planned route."""
    return _ReplyMaker(route, first_part_metres).make()


def no_route_reply(code=1):
    """A reply that carries only a non-zero return code."""
    reply = rc.Reply()
    reply.code = code
    return reply


def drive_reply(net, start, dest, condition=FASTEST, ufodir=None, vias=(), first_part_metres=FIRST_PART_METRES,
                no_route_code=1):
    """The reply bytes for a drive request: start and destination in map units, the
    request's condition (1 to 3) and direction word (honoured when above 0, as the
    request sends it). A request without a route gets the no-route code alone."""
    heading = heading_from_ufodir(ufodir) if ufodir is not None and ufodir > 0 else None
    route = plan(net, start, dest, condition if condition in CONDITION_NAMES else FASTEST, heading, vias)
    if route is None:
        return rc.encode(no_route_reply(no_route_code))
    reply = make_reply(route, first_part_metres)
    reply.condition = condition
    return rc.encode(reply)
