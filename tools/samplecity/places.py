"""The places that the search services find: the world's points of interest with their
kind as `min_type`, the administrative code of their district, a post code and an
activity code, plus a few places made for the searches' hard cases:

- a chain of CHAIN_SIZE branches that share one keyword (more than a reply's total cap);
- names longer than 255 bytes, one of comma-separated parts and one without commas;
- places of a keyword that only two other cities have (the name search then suggests
  those cities with their counts), and of one that a city and a province without cities
  have (a suggestion without a city name);
- keywords of exactly one page (PAGE_SIZE places) and of a few pages (PAGES_SIZE);
- a keyword whose places stand around whoever asks (RING_KEYWORD), at distances in every
  band the lists print and in every direction.

Each place keeps the initials of its name's pinyin beside the name (pinyin.py), which the
name search and the around search by name match as real ones do: "bwg" finds what
"博物馆" finds.

`write(out, world)` writes DIR/places.json; the search service of the reference server
answers from that file with the functions below, and tests read the same file for the
expected answers.
"""

import json
import math
import os
import random

import busdata
import geo
import names
import pinyin

CITY_CODE = 110100
CITY_PROVINCE = "北平市"
CITY_NAME = "北平市"

CHAIN_KEYWORD = "乐客快餐"
CHAIN_SIZE = 131
LONG_NAME_KEYWORD = "长名大厦"
ELSEWHERE_KEYWORD = "温泉山庄"
# Other cities: code, province, city, centre in metres from the sample city's centre, count.
ELSEWHERE = [
    (130100, "燕山省", "清河市", (-60000.0, -40000.0), 3),
    (130200, "燕山省", "永安市", (50000.0, -30000.0), 2),
]
# A keyword of another city and of a province without cities.
SEASIDE_KEYWORD = "海景度假村"
SEASIDE = [
    (130100, "燕山省", "清河市", (-61000.0, -41000.0), 1),
    (460000, "琼海省", "", (-900000.0, -1500000.0), 2),
]
PAGE_KEYWORD = "书香阁"
PAGE_SIZE = 32
PAGES_KEYWORD = "便民药房"
PAGES_SIZE = 100
RING_KEYWORD = "环城驿站"
STATION_LINES = 3
TOWN_NORTH = 30000.0  # metres north of the centre
# Metres from the asking position, one or more in each band of the printed distance:
# below 10 m, to 99 m, to 199 m, to 999 m, to 9999 m (whole and tenths of km), beyond.
RING_DISTANCES = [4, 55, 150, 480, 1000, 2345, 9500, 25000]
# Activity codes (places taking part in a current promotion) by category.
ACTIVITIES = {"restaurant": 1, "shopping": 2, "hotel": 3}
# Near the centre, for the around search's buttons: a few places of each of its categories
# and everyday activities, and a name part.
AROUND_CATEGORIES = [(0x1100, "餐厅"), (0x6180, "超市"), (0x2100, "歌厅"), (0x5080, "宾馆"), (0x3080, "加油站"),
                     (0x3100, "停车场"), (0x7080, "银行"), (0x7100, "ATM"), (0x9000, "医院"), (0xB880, "公厕")]
AROUND_ACTIVITIES = [1, 2, 3, 5, 6, 7, 8, 9]
AROUND_KEYWORD = "咖啡"

# Kinds of the category table: a code whose low 12 bits are 0 names its group, which
# takes every kind with the same first hex digit.
GROUP_MASK = 0xF000


def _post_code(district):
    return "1000%02d" % (district % 100)


def _place(pid, name, min_type, pos, admin, address, phone, city=CITY_CODE, activity=0):
    return {"id": pid, "name": name, "initials": pinyin.initials(name), "min_type": min_type, "lon": pos[0],
            "lat": pos[1], "admin_code": admin, "city": city, "address": address, "post_code": _post_code(admin),
            "tele_num": phone, "activity": activity}


def station_title(name, lines):
    """A bus station's place name carries the lines that stop there: "站名(1路,2路,36路等)",
    three at most and "等" when there are more."""
    if not lines:
        return name
    return "%s(%s%s)" % (name, ",".join(lines[:STATION_LINES]), "等" if len(lines) > STATION_LINES else "")


def build(world):
    places = []
    lines_at = {stop["name"] + "公交站": stop["lines"] for stop in world.get("bus_stops", [])}
    for poi in world["pois"]:
        activity = ACTIVITIES.get(poi["category"], 0) if poi["id"] % 3 == 0 else 0
        places.append(_place(poi["id"], station_title(poi["name"], lines_at.get(poi["name"], [])), poi["kind"],
                             poi["pos"], poi["district"], poi["address"], poi["phone"], activity=activity))
    next_id = max((p["id"] for p in places), default=0) + 1
    # The chain: branches on a grid across the city, numbered in full-width digits.
    side = int(math.ceil(math.sqrt(CHAIN_SIZE)))
    for k in range(CHAIN_SIZE):
        x = -4500.0 + 9000.0 * (k % side) / (side - 1)
        y = -4500.0 + 9000.0 * (k // side) / (side - 1)
        pos = geo.to_int_units(x + 17.0, y + 23.0)
        district = 110101 if x < -300 and y >= 400 else (110102 if y >= 400 else (110105 if x < -300 else 110106))
        places.append(_place(next_id, "%s第%d分店" % (CHAIN_KEYWORD, k + 1), 0x1100, pos, district,
                             "连锁街%d号" % (k + 1), "010-8%07d" % k))
        next_id += 1
    # Long names: comma-separated parts in brackets (cut at a comma), and one without commas.
    parts = ",".join("第%d层商铺" % k for k in range(1, 40))
    places.append(_place(next_id, "%s（%s）" % (LONG_NAME_KEYWORD, parts), 0x2100, geo.to_int_units(820.0, 610.0),
                         110102, "长名路1号", "010-66660001"))
    places.append(_place(next_id + 1, LONG_NAME_KEYWORD + "B" + "东座" * 60, 0x2100, geo.to_int_units(860.0, 640.0),
                         110102, "长名路3号", "010-66660003"))
    next_id += 2
    for code, province, city, (cx, cy), count in ELSEWHERE:
        for k in range(count):
            pos = geo.to_int_units(cx + 300.0 * k, cy + 150.0 * k)
            places.append(_place(next_id, "%s%s%d号" % (city, ELSEWHERE_KEYWORD, k + 1), 0x3080, pos, code + 2,
                                 "%s温泉路%d号" % (city, k + 1), "0311-555%04d" % k, city=code))
            next_id += 1
    for code, province, city, (cx, cy), count in SEASIDE:
        for k in range(count):
            pos = geo.to_int_units(cx + 200.0 * k, cy + 100.0 * k)
            places.append(_place(next_id, "%s%s%d号" % (city or province, SEASIDE_KEYWORD, k + 1), 0x3080, pos,
                                 code + 2 if city else code, "海滨路%d号" % (k + 1), "0898-666%04d" % k,
                                 city=code))
            next_id += 1
    # One page and a few pages of places, in a town of the city beyond the reach of the
    # around searches from the centre, so that those find what they found before.
    for keyword, size, kind in ((PAGE_KEYWORD, PAGE_SIZE, 0x2100), (PAGES_KEYWORD, PAGES_SIZE, 0x5000)):
        for k in range(size):
            angle = 2.0 * math.pi * k / size
            radius = 300.0 + 37.0 * k
            pos = geo.to_int_units(radius * math.sin(angle), TOWN_NORTH + radius * math.cos(angle))
            places.append(_place(next_id, "%s%d号店" % (keyword, k + 1), kind, pos, 110102,
                                 "%s路%d号" % (keyword, k + 1), "010-6%07d" % (next_id % 10000000)))
            next_id += 1
    places += _around_places(next_id, world)
    cities = [{"code": CITY_CODE, "province": CITY_PROVINCE, "city": CITY_NAME}]
    cities += [{"code": code, "province": province, "city": city} for code, province, city, _, _ in ELSEWHERE]
    cities += [{"code": code, "province": province, "city": city} for code, province, city, _, _ in SEASIDE
               if code not in {c["code"] for c in cities}]
    return {"places": places, "cities": cities}


def write(out, world):
    path = os.path.join(out, "places.json")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(build(world), f, ensure_ascii=False, separators=(",", ":"))
    os.replace(path + ".tmp", path)


# ---- the searches, shared by the reference server and the tests' expectations ------------

def metres(lon_a, lat_a, lon_b, lat_b):
    """Distance between two positions in map units, on the sphere of the map's metres."""
    lat0 = math.radians((lat_a + lat_b) / 2.0 / geo.UNITS_PER_DEGREE)
    dx = (lon_a - lon_b) / geo.UNITS_PER_DEGREE * geo.METRES_PER_DEGREE * math.cos(lat0)
    dy = (lat_a - lat_b) / geo.UNITS_PER_DEGREE * geo.METRES_PER_DEGREE
    return math.hypot(dx, dy)


def _by_distance(places, lon, lat):
    ranked = [(metres(lon, lat, p["lon"], p["lat"]), p["id"], p) for p in places]
    ranked.sort(key=lambda t: (t[0], t[1]))
    return [(int(round(d)), p) for d, _, p in ranked]


def city_at(data, lon, lat):
    """The city of the place nearest to the position."""
    ranked = _by_distance(data["places"], lon, lat)
    return ranked[0][1]["city"] if ranked else CITY_CODE


def in_area(place, code):
    """Whether a place lies in an administrative area: its district, its city, or the
    province (or province-level city) of codes ending in 0000."""
    if code in (place["admin_code"], place["city"]):
        return True
    return code % 10000 == 0 and place["city"] // 10000 == code // 10000


def ring_places(lon, lat):
    """The RING_KEYWORD places around a position, one page: each distance four times, in
    turning directions (north first, clockwise), so that the page holds all eight."""
    out = []
    k = 0
    while len(out) < PAGE_SIZE:
        metres_away = RING_DISTANCES[k % len(RING_DISTANCES)]
        angle = math.radians(45.0 * ((k + k // len(RING_DISTANCES)) % 8))
        x, y = metres_away * math.sin(angle), metres_away * math.cos(angle)
        pos = (int(round(lon + x * geo.LON_UNITS_PER_METRE)), int(round(lat + y * geo.LAT_UNITS_PER_METRE)))
        out.append(_place(900000 + k, "%s%d号" % (RING_KEYWORD, k + 1), 0x4300, pos, 110102,
                          "环城路%d号" % (k + 1), "010-5%07d" % k))
        k += 1
    return out


def name_search(data, keyword, lon, lat, city):
    """("places", [(distance, place)] nearest first), ("suggest", [suggestion]) or
    ("none", None) for a keyword in an area (0: the city at the position). A keyword of
    letters finds the names it is a part of and the names whose initials hold it."""
    if not keyword:
        return "none", None
    if keyword == RING_KEYWORD:
        return "places", _by_distance(ring_places(lon, lat), lon, lat)
    city = city or city_at(data, lon, lat)
    found = [p for p in data["places"] if pinyin.matches(keyword, p["name"], p["initials"])]
    here = [p for p in found if in_area(p, city)]
    if here:
        return "places", _by_distance(here, lon, lat)
    counts = {}
    for p in found:
        counts[p["city"]] = counts.get(p["city"], 0) + 1
    if not counts:
        return "none", None
    names = {c["code"]: c for c in data["cities"]}
    group = [{"admin_code": code, "count": n, "province": names.get(code, {}).get("province", ""),
              "city": names.get(code, {}).get("city", "")} for code, n in sorted(counts.items())]
    return "suggest", group


# Names of the around places: a word of the city's name list (each once) before what the
# place is, as the city's own places are named; a category's three places differ in kind.
AROUND_NAMES = {
    "餐厅": ["饭庄", "家常菜馆", "酒家"], "超市": ["超市", "便利店", "生鲜超市"], "歌厅": ["KTV", "歌厅", "量贩KTV"],
    "宾馆": ["宾馆", "快捷酒店", "招待所"], "加油站": ["加油站", "加油站", "加油站"],
    "停车场": ["停车场", "地下停车场", "公共停车场"], "银行": ["银行", "银行支行", "农村信用社"],
    "ATM": ["自助银行", "银行ATM", "自助银行"], "医院": ["医院", "社区卫生服务站", "中医门诊部"],
    "公厕": ["公厕", "公共厕所", "公厕"],
}
# What each activity's two places are: (kind, names).
AROUND_ACTIVITY_PLACES = {
    1: (0x1100, ["小吃城", "美食广场"]), 2: (0x2100, ["购物中心", "百货"]), 3: (0x3100, ["停车楼", "立体停车场"]),
    5: (0x7100, ["自助银行", "银行网点"]), 6: (0x9000, ["大药房", "诊所"]), 7: (0xB880, ["公共卫生间", "公厕"]),
    8: (0x2100, ["电影院", "茶馆"]), 9: (0x7000, ["公园", "游乐园"]),
}
AROUND_CAFES = ["咖啡馆", "咖啡屋", "咖啡"]
AROUND_SEED = 20141


def _streets(world):
    """[(segment ends in metres, road name)] of the streets a place's address can name."""
    out = []
    for link in world.get("links", []):
        if link.get("class", 9) > 4 or not link.get("name"):
            continue
        pts = [busdata.metres_of(p) for p in link["points"]]
        out += [((a, b), link["name"]) for a, b in zip(pts, pts[1:])]
    return out


def _street_of(streets, p):
    return min(streets, key=lambda s: geo.point_segment_distance(p, *s[0]))[1] if streets else ""


def _around_places(next_id, world):
    """Three places of each around category, two of each activity and three with the
    around keyword, on a ring 600 to 1500 m around the centre, each in its district and
    on its street as the city's own places are."""
    made = []
    words = list(names.WORDS)
    random.Random(AROUND_SEED).shuffle(words)
    streets = _streets(world)
    districts = {a["code"]: a["name"] for a in world.get("areas", []) if a.get("kind") == "district"}

    def add(what, kind, activity=0):
        k = len(made)
        angle = 2.0 * math.pi * k / 61.0
        radius = 600.0 + 15.0 * k
        x, y = radius * math.sin(angle), radius * math.cos(angle)
        pos = geo.to_int_units(x, y)
        district = busdata.district_of(pos)
        address = "%s%s%d号" % (districts.get(district, ""), _street_of(streets, (x, y)), 1 + (k * 37) % 180)
        made.append(_place(next_id + k, words[k % len(words)] + what, kind, pos, district, address,
                           "010-5%07d" % (next_id + k), activity=activity))

    for kind, label in AROUND_CATEGORIES:
        for what in AROUND_NAMES[label]:
            add(what, kind)
    for activity in AROUND_ACTIVITIES:
        kind, whats = AROUND_ACTIVITY_PLACES[activity]
        for what in whats:
            add(what, kind, activity)
    for what in AROUND_CAFES:
        add(what, 0x1100)
    return made


def matches_type(place, min_type):
    if min_type == 0:  # all categories
        return True
    if min_type & ~GROUP_MASK & 0xFFFF == 0 and min_type != 0:
        return place["min_type"] & GROUP_MASK == min_type & GROUP_MASK
    return place["min_type"] == min_type


def around_search(data, lon, lat, radius, what, value):
    """[(distance, place)] nearest first within the radius, by name part or initials
    ("name"), category ("mintype") or activity code ("activity")."""
    if what == "name":
        chosen = [p for p in data["places"] if pinyin.matches(value, p["name"], p["initials"])]
    elif what == "mintype":
        chosen = [p for p in data["places"] if matches_type(p, value)]
    else:
        chosen = [p for p in data["places"] if value and p["activity"] == value]
    return [(d, p) for d, p in _by_distance(chosen, lon, lat) if d <= radius]


POINT_REACH = 1000.0  # metres within which a point search finds a place


def point_search(data, lon, lat, name=None):
    """The place named `name` nearest to the position, else the nearest place; None when
    none lies within POINT_REACH."""
    chosen = [p for p in data["places"] if p["name"] == name] if name else []
    ranked = _by_distance(chosen or data["places"], lon, lat)
    if not ranked or ranked[0][0] > POINT_REACH:
        return None
    return ranked[0][1]
