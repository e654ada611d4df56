"""The sample city's cameras and administrative areas: camera blocks that hold every
camera on its road, facing the road's direction at the road's class, every type group,
and areas that the city's drive from the south-west to the north-east crosses."""

import json
import os
import sqlite3
import struct
import unittest

import busdata
import eeye
import geo
import places
import roaddata
import routecases
import routes

FOLDER = os.environ.get("PELLOX_SAMPLECITY", "")


def setUpModule():
    global NET, WORLD, BLOCKS
    NET = routes.RoadNetwork.load(os.path.join(FOLDER, "world.json"))
    with open(os.path.join(FOLDER, "world.json"), encoding="utf-8") as f:
        WORLD = json.load(f)
    db = sqlite3.connect(os.path.join(FOLDER, "eeye"))
    BLOCKS = {tuple(int(p) for p in k.split(".")): bytes(v) for k, v in db.execute("select key, value from tmap")}
    db.close()


def decode(block):
    x, y, n = struct.unpack(">IIH", block[:10])
    cams = [struct.unpack(">iiHBBBB", block[10 + 14 * i:24 + 14 * i]) for i in range(n)]
    assert len(block) == 10 + 14 * n
    return x, y, cams


class CameraBlocks(unittest.TestCase):
    def test_every_camera_is_in_its_block(self):
        found = 0
        for key, block in BLOCKS.items():
            x, y, cams = decode(block)
            self.assertEqual(key, (x, y))
            for lon, lat, *_ in cams:
                self.assertEqual(key, eeye.block_of(lon, lat))
                found += 1
        self.assertEqual(len(WORLD["eeyes"]), found)

    def test_cameras_sit_on_their_roads_facing_their_way(self):
        links = {l["id"]: l for l in WORLD["links"]}
        cams = {c["id"]: c for c in WORLD["cameras"]}
        for e in WORLD["eeyes"]:
            link = NET.links[cams[e["camera"]]["link"] - 1]
            here = NET.to_metres(e["pos"])
            s = link.project(here)[1]
            on = link.point_at(s)
            self.assertLess(geo.dist(on, here), 1.0)
            self.assertEqual(links[link.id]["class"], e["level"])
            ahead = link.point_at(min(link.length, s + 2.0))
            behind = link.point_at(max(0.0, s - 2.0))
            along = geo.bearing(behind, ahead)
            off = abs(routes.turn_angle(along, e["angle"]))
            self.assertTrue(off < 5 or off > 175, (e, along))

    def test_every_type_group(self):
        types = {e["type"] for e in WORLD["eeyes"]}
        for group in ({0}, {1, 2, 3}, {4, 5, 6}, {7, 8}, {11, 13, 15}, {9, 10, 12, 14}):
            self.assertTrue(types & group, group)
        self.assertTrue(any(t > 15 for t in types))
        self.assertTrue(any(1 <= e["type"] <= 3 and e["level"] == 0 for e in WORLD["eeyes"]))


# The city's south-west corner, where the neighbouring province's areas lie.
SOUTH_WEST = (-5600.0, -5600.0)
# Around the start, where a new user's first searches look.
NEARBY_METRES = 3000.0


def area_at(units):
    inside = [a for a in WORLD["admin_areas"] if geo.point_in_polygon(units, a["polygon"])]
    assert len(inside) == 1, (units, inside)
    return inside[0]


class AdminAreas(unittest.TestCase):
    def test_a_drive_from_the_south_west_corner_crosses_two_provinces_and_three_cities(self):
        route = routes.plan(NET, NET.to_units(SOUTH_WEST), NET.to_units(routecases.CITY_TO))
        seen = []
        for piece in route.pieces:
            for p in piece.pts:
                city = area_at(geo.to_int_units(*p))["city"]
                if not seen or seen[-1] != city:
                    seen.append(city)
        self.assertEqual(["清河市", "永安市", "北平市"], seen)
        self.assertEqual(2, len({a["province"] for a in WORLD["admin_areas"]}))

    def test_the_area_at_the_start_holds_the_places_stops_and_roads_around_it(self):
        with open(os.path.join(FOLDER, "traces", "app_tour.route.json"), encoding="utf-8") as f:
            lon, lat = json.load(f)["start"]
        area = area_at((lon, lat))
        self.assertEqual(("北平市", 110000), (area["city"], area["code"]))
        with open(os.path.join(FOLDER, "places.json"), encoding="utf-8") as f:
            data = json.load(f)
        near = [p for p in data["places"] if places.metres(lon, lat, p["lon"], p["lat"]) <= NEARBY_METRES]
        self.assertGreater(len(near), 50)
        for p in near:
            self.assertTrue(places.in_area(p, area["code"]), p["name"])
            self.assertEqual(area["code"], area_at((p["lon"], p["lat"]))["code"], p["name"])
        with open(os.path.join(FOLDER, "bussearch.json"), encoding="utf-8") as f:
            stops = [s for s in json.load(f)["stops"] if places.metres(lon, lat, s["lon"], s["lat"]) <= NEARBY_METRES]
        self.assertTrue(stops)
        for s in stops:
            self.assertTrue(busdata.in_area([s["admin_code"]], area["code"]), s["name"])
        with open(os.path.join(FOLDER, "roadsearch.json"), encoding="utf-8") as f:
            junctions = [j for j in json.load(f)["junctions"]
                         if places.metres(lon, lat, j["lon"], j["lat"]) <= NEARBY_METRES]
        self.assertTrue(junctions)
        for j in junctions:
            self.assertTrue(roaddata.crossings({"junctions": [j]}, j["roads"][:1], area["code"]), j["name"])


if __name__ == "__main__":
    unittest.main()
