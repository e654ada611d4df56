"""The route maker's rules on the sample city: one-way streets, the start heading, no
turning back, distinct alternatives, and replies the client's format allows."""

import json
import math
import os
import random
import struct
import unittest

import routecases
import routecodec as rc
import routeguide
import routes

WORLD = os.path.join(os.environ.get("PELLOX_SAMPLECITY", ""), "world.json")


def setUpModule():
    global NET
    NET = routes.RoadNetwork.load(WORLD)


def plan_m(start, dest, condition=routes.FASTEST, heading=None):
    return routes.plan(NET, NET.to_units(start), NET.to_units(dest), condition, heading)


class Routing(unittest.TestCase):
    def test_routes_keep_one_way_streets_and_never_turn_back(self):
        rng = random.Random(5)
        found = 0
        for _ in range(40):
            a = (rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
            b = (rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
            heading = rng.uniform(0, 360)
            for condition in (routes.FASTEST, routes.SHORTEST, routes.ALTERNATIVE):
                route = plan_m(a, b, condition, heading)
                if route is None:
                    continue
                found += 1
                routecases.check_route(route, heading)
        self.assertGreater(found, 80)

    def test_a_one_way_street_is_left_its_own_way_whatever_the_heading(self):
        link = next(l for l in NET.links if l.oneway == 1 and l.length > 150 and NET.degree(l.frm) > 1
                    and NET.degree(l.to) > 1)
        mid = link.point_at(link.length / 2)
        against = routes.bearing(link.point_at(link.length / 2 + 10), link.point_at(link.length / 2 - 10))
        route = plan_m(mid, (4000.0, 4000.0), heading=against)
        self.assertIsNotNone(route)
        self.assertIs(route.pieces[0].link, link)
        self.assertTrue(route.pieces[0].forward)

    def test_the_start_heading_decides_which_way_the_route_leaves(self):
        link = next(l for l in NET.links if l.oneway == 0 and l.cls <= 3 and l.length > 300)
        mid = link.point_at(link.length / 2)
        for forward in (True, False):
            ahead = link.point_at(link.length / 2 + (10 if forward else -10))
            heading = routes.bearing(mid, ahead)
            route = plan_m(mid, (0.0, 0.0), heading=heading)
            self.assertIsNotNone(route)
            self.assertIs(route.pieces[0].link, link)
            self.assertEqual(route.pieces[0].forward, forward)
            self.assertLessEqual(abs(routes.turn_angle(heading, route.bearing_at(0.0, False))), 90.0)

    def test_direction_word_round_trip(self):
        for degrees, word in ((0.0, 16382), (90.0, 65534), (180.0, 49150), (270.0, 32766)):
            self.assertEqual(routes.ufodir_from_heading(degrees), word)
            self.assertAlmostEqual(routes.heading_from_ufodir(word), degrees, delta=0.02)

    def test_three_conditions_give_the_shortest_the_fastest_and_another(self):
        found = routes.plan_alternatives(NET, NET.to_units(routecases.CITY_FROM), NET.to_units(routecases.CITY_TO))
        self.assertEqual(sorted(found), [1, 2, 3])
        self.assertLessEqual(found[2].length, found[1].length)
        links = [[p.link.index for p in found[c].pieces] for c in (1, 2, 3)]
        self.assertNotEqual(links[0], links[2])

    def test_a_destination_no_road_leads_to_has_no_route(self):
        # A one-way street out of a dead end can be left but not reached.
        link = next((l for l in NET.links if l.oneway == 1 and NET.degree(l.frm) == 1), None)
        if link is None:
            self.skipTest("the city has no one-way street out of a dead end")
        self.assertIsNone(plan_m((0.0, 0.0), link.point_at(link.length / 2)))


class Replies(unittest.TestCase):
    def test_a_request_gets_a_route_reply_or_the_no_route_code(self):
        start, dest = NET.to_units(routecases.CITY_FROM), NET.to_units(routecases.CITY_TO)
        data = routeguide.drive_reply(NET, start, dest, routes.SHORTEST, ufodir=routes.ufodir_from_heading(0.0))
        code, mid, total = struct.unpack_from("<hII", data)
        self.assertEqual((code, total), (0, len(data)))
        link = next((l for l in NET.links if l.oneway == 1 and NET.degree(l.frm) == 1), None)
        if link is not None:
            unreachable = NET.to_units(link.point_at(link.length / 2))
            self.assertEqual(routeguide.drive_reply(NET, start, unreachable, no_route_code=7), b"\x07\x00")


    def test_replies_keep_the_formats_rules(self):
        for name, reply in routecases.make_cases(NET).items():
            if reply.code != 0:
                continue
            with self.subTest(name):
                data = rc.encode(reply)
                layout = rc.layout(reply)
                mid, total = struct.unpack_from("<II", data, 2)
                self.assertEqual(total, len(data))
                self.assertTrue(mid == total or mid in layout["records"], "first part ends on a record")
                texts, index = rc.text_table(reply)
                self.assertNotIn(255, index.values())
                for p in reply.points:
                    if p.voices:
                        dists = [v.guide5 for v in p.voices]
                        if name != "edges":
                            self.assertEqual(dists, sorted(dists, reverse=True))

    def test_planned_routes_have_no_short_shape_segment(self):
        reply = routecases.planned(NET, routecases.TOUR, routes.SHORTEST)
        for p in reply.points:
            x, y = p.first
            for dx, dy in p.deltas:
                metres = math.hypot(dx / NET.upm[0], dy / NET.upm[1])
                self.assertGreaterEqual(metres, 9.5)
                self.assertLessEqual(max(abs(dx), abs(dy)), 32767)

    def test_cameras_on_the_route_become_prompts_icons_and_panel_entries(self):
        reply = routecases.planned(NET, routecases.TOUR, routes.SHORTEST)
        cameras = [v for p in reply.points for v in (p.voices or ()) if v.type in rc.CAMERA_VOICE_TYPES]
        icons = [i for p in reply.points for i in p.icons]
        self.assertTrue(cameras)
        self.assertEqual(len(cameras), len(icons))
        positions = {tuple(c["pos"]) for c in NET.world["cameras"]}
        self.assertTrue(all(i.pos in positions for i in icons))
        for p in reply.points:
            for v in p.voices or ():
                if v.type == 4:
                    self.assertIn(v.camera[2], (40, 60, 80, 100))

    def test_highway_toll_gate_exit_and_service_area_reach_the_panel(self):
        toll = routecases.planned(NET, [routecases.HIGHWAY_FROM, routecases.PAST_THE_TOLL], routes.FASTEST)
        codes = [e.code for p in toll.points for e in (p.panel or ())]
        self.assertIn(routeguide.TOLL_GATE[0], codes)
        if any(l.fow == routeguide.FOW_SERVICE_AREA for l in NET.links):
            self.assertIn(routeguide.SERVICE_AREA_CODE, codes)
        off = routecases.planned(NET, [routecases.HIGHWAY_FROM, routecases.OFF_THE_RAMP], routes.FASTEST)
        self.assertIn(routeguide.HIGHWAY_EXIT_CODE, [e.code for p in off.points for e in (p.panel or ())])
        self.assertTrue(any(p.broaden is not None and p.broaden.type & 0x02 for p in off.points),
                        "the exit's enlarged map shows where it leaves")

    def test_road_attribute_word_carries_form_of_way_and_construction(self):
        reply = routecases.planned(NET, [routecases.CITY_FROM, routecases.CITY_TO], routes.FASTEST)
        words = {p.road[2] for p in reply.points}
        self.assertTrue(any(w & 0x20 for w in words), "a bridge on the way")
        fows = {l.fow for l in NET.links}
        self.assertTrue(all((w >> 11) in fows for w in words))


def _test_drive_routes():
    """(name, route) for every route the city's test drives plan, in all three kinds, and
    the routes of the served cases."""
    city = os.environ.get("PELLOX_SAMPLECITY", "")
    ends = {name: (NET.to_units(points[0]), NET.to_units(points[-1]), [NET.to_units(p) for p in points[1:-1]])
            for name, (points, _, _) in routecases.SERVED.items()}
    traces = os.path.join(city, "traces")
    for file in sorted(os.listdir(traces)):
        if file.endswith(".route.json"):
            with open(os.path.join(traces, file), encoding="utf-8") as f:
                drive = json.load(f)
            ends[file[:-len(".route.json")]] = (tuple(drive["start"]), tuple(drive["dest"]), [])
    with open(os.path.join(city, "places.json"), encoding="utf-8") as f:
        places = json.load(f)["places"]
    # A destination whose routes turn onto a bridge and drive a road renamed at a turn.
    mall = next(p for p in places if p["name"] == "瑞祥购物中心")
    ends["tour_to_mall"] = (ends["app_tour"][0], (mall["lon"], mall["lat"]), [])
    for name, (start, dest, vias) in sorted(ends.items()):
        for condition in (routes.FASTEST, routes.SHORTEST, routes.ALTERNATIVE):
            route = routes.plan(NET, start, dest, condition, vias=vias)
            if route is not None:
                yield "%s/%d" % (name, condition), route


class RouteDetail(unittest.TestCase):
    def test_each_step_names_the_road_it_drives_and_every_bridge_it_goes_onto(self):
        seen = 0
        for name, route in _test_drive_routes():
            with self.subTest(name):
                maker = routeguide._ReplyMaker(route, routeguide.FIRST_PART_METRES)
                reply = maker.make()
                starts = route.piece_start
                changes = []
                for k in range(len(route.pieces) - 1):
                    change = (route.pieces[k].link.construct, route.pieces[k + 1].link.construct)
                    if change in routeguide.CONSTRUCT_WORDS:
                        changes.append(routeguide.CONSTRUCT_WORDS[change])
                said = []
                for stop, point in zip(maker.stops, reply.points):
                    driven = route.pieces[max(k for k in range(len(starts)) if starts[k] < stop.cum - 1e-6)]
                    road = driven.link.name
                    text = "".join(point.detail.pieces)
                    self.assertTrue(text.startswith("沿%s行驶" % road if road else "行驶"), (text, road))
                    self.assertEqual(point.road[0], road or None, text)
                    said += [w for w in point.detail.pieces if w in routeguide.CONSTRUCT_WORDS.values()]
                    seen += 1
                self.assertEqual(said, changes)
        self.assertGreater(seen, 100)


if __name__ == "__main__":
    unittest.main()
