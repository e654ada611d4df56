"""The sample city's walk and bus planner and the walk and bus route service: walks keep
off the highways and may go against one-way streets, bus plans ride the city's lines
between their stops, and the service reads its requests strictly."""

import os
import random
import sys
import unittest

import walkbus
import walkbuscodec as wb

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "refserver"))

from services import walkbusroute  # noqa: E402

WORLD = os.path.join(os.environ.get("PELLOX_SAMPLECITY", ""), "world.json")


def setUpModule():
    global CITY
    CITY = walkbus.City.load(WORLD)


def units(x, y):
    return CITY.walk_net.to_units((x, y))


class Walking(unittest.TestCase):
    def test_walks_keep_off_highways_and_may_go_against_one_way_streets(self):
        rng = random.Random(7)
        against = 0
        for _ in range(25):
            a = units(rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
            b = units(rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
            route = walkbus.walk_route(CITY, a, b)
            self.assertIsNotNone(route)
            for piece in route.pieces:
                record = piece.link.record
                self.assertNotEqual(record["class"], 0)
                original = next(l for l in CITY.world["links"] if l["id"] == record["id"])
                if original["oneway"] == 1 and not piece.forward:
                    against += 1
        self.assertGreater(against, 0)

    def test_walk_links_follow_on_and_end_at_the_destination(self):
        reply = walkbus.walk_reply(CITY, units(-700, -1480), units(700, -100))
        truth = wb.expected_walk(reply)["routes"][0]
        shapes = truth["shapes"]
        for before, after in zip(shapes, shapes[1:]):
            self.assertEqual(before[-1], after[0])
        self.assertEqual(truth["steps"][-1]["text"], "到达终点")
        self.assertEqual(truth["walkDistance"], sum(l.length for l in reply.routes[0]))


class Riding(unittest.TestCase):
    def test_plans_ride_between_stops_of_their_lines_and_differ_in_lines(self):
        plans = walkbus.bus_plans(CITY, (-1200.0, -1500.0), (1800.0, 1500.0), limit=5)
        self.assertGreaterEqual(len(plans), 2)
        self.assertEqual(len({tuple(r.entry["line"]["id"] for r in p.rides) for p in plans}), len(plans))
        for plan in plans:
            self.assertLessEqual(len(plan.rides), 2)
            for ride in plan.rides:
                self.assertNotEqual(ride.i, ride.j)
                self.assertIn(ride.board, ride.entry["line"]["stops"])
        seconds = [p.seconds for p in plans]
        self.assertEqual(seconds, sorted(seconds))

    def test_a_reply_names_its_lines_and_its_rides_stops(self):
        reply = walkbus.bus_reply(CITY, units(-1200, -1500), units(1800, 1500))
        for links, truth in zip(reply.routes, wb.expected_bus(reply)["routes"]):
            rides = [l for l in links if isinstance(l, wb.BusLink)]
            self.assertEqual(truth["name"], " > ".join(wb.line_name(r.name) for r in rides))
            self.assertEqual([len(s) for s in truth["stops"].values()], [len(r.stops) for r in rides])
            self.assertEqual(truth["steps"][-1]["type"], ord("E"))

    def test_every_stop_has_a_name_of_its_own_and_no_ride_ends_where_it_began(self):
        names = [s["name"] for s in CITY.stops.values()]
        self.assertEqual(sorted(set(names)), sorted(names))
        rng = random.Random(11)
        rides = 0
        for _ in range(20):
            a = (rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
            b = (rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))
            for plan in walkbus.bus_plans(CITY, a, b, limit=5):
                for ride in plan.rides:
                    rides += 1
                    self.assertNotEqual(CITY.stops[ride.board]["name"], CITY.stops[ride.alight]["name"])
        self.assertGreater(rides, 20)

    def test_far_from_every_stop_there_is_no_plan(self):
        reply = walkbus.bus_reply(CITY, units(5900, -5900), units(5800, -5800))
        self.assertEqual(reply.code, 1)
        self.assertEqual(wb.encode_bus(reply), b"\x01")


class Service(unittest.TestCase):
    def test_requests_are_read_strictly(self):
        good = {"start_lon": "1", "start_lat": "2", "end_lon": "-3", "end_lat": "4", "limit": "5", "use": "bus",
                "type": "2", "dest": "大厦"}
        self.assertEqual(walkbusroute.parse_request(good), ("bus", (1, 2), (-3, 4), 5, 2, "大厦"))
        for name, value in (("use", "car"), ("start_lat", "2.5"), ("limit", "0"), ("limit", "11"), ("type", "x")):
            self.assertIsNone(walkbusroute.parse_request(dict(good, **{name: value})), name)
        self.assertIsNone(walkbusroute.parse_request({k: v for k, v in good.items() if k != "end_lon"}))


if __name__ == "__main__":
    unittest.main()
