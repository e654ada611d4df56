"""The sample city's cameras and administrative areas: camera blocks that hold every
camera on its road, facing the road's direction at the road's class, every type group,
and areas that the city's drive from the south-west to the north-east crosses."""

import json
import os
import sqlite3
import struct
import unittest

import eeye
import geo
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


class AdminAreas(unittest.TestCase):
    def test_the_city_drive_crosses_two_provinces_and_three_cities(self):
        route = routes.plan(NET, NET.to_units(routecases.CITY_FROM), NET.to_units(routecases.CITY_TO))
        seen = []
        for piece in route.pieces:
            for p in piece.pts:
                units = geo.to_int_units(*p)
                inside = [a for a in WORLD["admin_areas"] if geo.point_in_polygon(units, a["polygon"])]
                self.assertEqual(1, len(inside), p)
                if not seen or seen[-1] != inside[0]["city"]:
                    seen.append(inside[0]["city"])
        self.assertEqual(["清河市", "永安市", "北平市"], seen)
        self.assertEqual(2, len({a["province"] for a in WORLD["admin_areas"]}))


if __name__ == "__main__":
    unittest.main()
