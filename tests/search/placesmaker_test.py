"""What an around search of the sample city finds near its centre reads like a real city:
names of words and kinds, not numbered fixtures, and addresses of the district and a
street the place lies on. The name search finds places by the initials of their names."""

import json
import os
import re
import unittest

import busdata
import geo
import pinyin
import places

FOLDER = os.environ.get("PELLOX_SAMPLECITY", "")
RADIUS = 2000  # metres, the around search's widest choice
STREET_METRES = 300.0  # a place lies this near the street of its address


def setUpModule():
    global DATA, WORLD
    with open(os.path.join(FOLDER, "places.json"), encoding="utf-8") as f:
        DATA = json.load(f)
    with open(os.path.join(FOLDER, "world.json"), encoding="utf-8") as f:
        WORLD = json.load(f)


class AroundTheCentre(unittest.TestCase):
    def found(self):
        lon, lat = geo.to_int_units(0.0, 0.0)
        seen = {}
        for kind, _ in places.AROUND_CATEGORIES:
            for _, p in places.around_search(DATA, lon, lat, RADIUS, "mintype", kind):
                seen[p["id"]] = p
        for activity in places.AROUND_ACTIVITIES:
            for _, p in places.around_search(DATA, lon, lat, RADIUS, "activity", activity):
                seen[p["id"]] = p
        for _, p in places.around_search(DATA, lon, lat, RADIUS, "name", places.AROUND_KEYWORD):
            seen[p["id"]] = p
        # The searches' hard cases (the chain's numbered branches, the over-long names) stay.
        return [p for p in seen.values()
                if places.CHAIN_KEYWORD not in p["name"] and places.LONG_NAME_KEYWORD not in p["name"]]

    def test_names_are_words_and_kinds_each_once(self):
        found = self.found()
        self.assertGreater(len(found), 40)
        for p in found:
            self.assertIsNone(re.search(r"[0-9０-９]|周边|去处", p["name"]), p["name"])
        names = [p["name"] for p in found]
        self.assertEqual(len(names), len(set(names)))

    def test_addresses_name_the_district_and_a_street_the_place_lies_on(self):
        districts = {a["code"]: a["name"] for a in WORLD["areas"] if a["kind"] == "district"}
        streets = {}
        for link in WORLD["links"]:
            pts = [busdata.metres_of(p) for p in link["points"]]
            streets.setdefault(link["name"], []).extend(zip(pts, pts[1:]))
        for p in self.found():
            district = districts[p["admin_code"]]
            self.assertEqual(p["admin_code"], busdata.district_of((p["lon"], p["lat"])), p["name"])
            match = re.fullmatch(re.escape(district) + r"(.+?)([1-9][0-9]*)号", p["address"])
            self.assertIsNotNone(match, (p["name"], p["address"]))
            here = busdata.metres_of((p["lon"], p["lat"]))
            street = streets.get(match.group(1), [])
            self.assertTrue(street, (p["name"], p["address"]))
            self.assertLess(min(geo.point_segment_distance(here, a, b) for a, b in street), STREET_METRES,
                            (p["name"], p["address"]))


class NameSearch(unittest.TestCase):
    def test_initials_of_the_pinyin_find_what_the_characters_find(self):
        for p in DATA["places"]:
            self.assertEqual(p["initials"], pinyin.initials(p["name"]), p["name"])
        lon, lat = geo.to_int_units(0.0, 0.0)
        kind, museums = places.name_search(DATA, "博物馆", lon, lat, 0)
        self.assertEqual(kind, "places")
        self.assertTrue(museums)
        for initials in ("bwg", "BWG", "ｂｗｇ"):
            self.assertEqual(places.name_search(DATA, initials, lon, lat, 0), (kind, museums), initials)
        self.assertEqual(pinyin.initials("万和大厦Ａ座（东区）"), "whdsazdq")

    def test_a_keyword_that_names_nothing_finds_nothing(self):
        lon, lat = geo.to_int_units(0.0, 0.0)
        for keyword in ("无此地名", "qqqq"):
            self.assertEqual(places.name_search(DATA, keyword, lon, lat, 0), ("none", None), keyword)


if __name__ == "__main__":
    unittest.main()
