"""The reference data of the sample city: the region tree and the category tree, the
bundle's database "citycode" and its "version.txt", and the newer editions of both trees
that the reference server hands out, with the versions it reports.

Written into DIR/codes/:
  citycode            the packaged database (versionCityDB, cityCode, typeCode)
  version.txt         the packaged version file
  regions.json        the server's region tree (one version above the packaged one)
  categories.json     the server's category tree (likewise)
  regions_packaged.json, categories_packaged.json   the trees inside "citycode"
  versions.json       the component versions the version service reports
  startpage.png       the start picture the server publishes, at the phone's screen size
                      below the status bar; startpage-tall.png for the tall screen
"""

import json
import os
import sqlite3
import struct
import zlib

import places
from mapcodes import CATEGORIES

# Versions of the packaged data; the server's editions are one above for the two trees
# and publish the first start picture.
PACKAGED = {"version": "3.2.0", "versioncode": 320, "lowchange": 0, "view": 1, "mm": 1, "eeye": 1,
            "adcode": 3, "poitype": 3}
SERVER = {"view": 1, "mm": 1, "eeye": 1, "adcode": 4, "poitype": 4, "startpage": 1}

MUNICIPALITY = "北平市"
# Districts of the sample city's municipality, in the order the area service has them,
# with their initial letters.
DISTRICT_LETTERS = {110101: "AHQ", 110102: "QYQ", 110105: "YNQ", 110106: "XHQ"}
# The newer edition adds one district.
NEW_DISTRICT = (110107, "新城区", "XCQ")

# Province of the area service's two cities, other municipalities, a province with a city
# without districts, and a province without cities. (code, name, letters, cities) with
# cities as (code, name, letters, districts or None).
OTHER_REGIONS = [
    (130000, "燕山省", "YSS", [
        (130100, "清河市", "QHS", [(130102, "长安区", "CAQ"), (130104, "桥西区", "QXQ"), (130105, "新华区", "XHQ")]),
        (130200, "永安市", "YAS", [(130202, "路南区", "LNQ"), (130203, "路北区", "LBQ")]),
    ]),
    (120000, "津海市", "JHS", [(120101, "和平区", "HPQ", None), (120102, "河东区", "HDQ", None)]),
    (310000, "沪江市", "HJS", [(310101, "黄浦区", "HPQ", None), (310104, "徐汇区", "XHQ", None)]),
    (500000, "渝山市", "YSS", [(500101, "万州区", "WZQ", None)]),
    (410000, "中原省", "ZYS", [
        (410100, "郑源市", "ZYS", [(410102, "中原区", "ZYQ"), (410103, "二七区", "EQQ")]),
        (410300, "洛川市", "LCS", None),
    ]),
    (460000, "琼海省", "QHS", None),
]

# The category tree is coded by POI kinds, the `min_type` of the search replies, so that
# a category picked from it is what an around search asks for. A kind whose low 12 bits
# are 0 names its group (all kinds of the same first hex digit): the top level holds the
# groups, the second the world's categories by their kind, the third the kinds below
# those (kind + 1, + 2 ...), led by a row that stands for all of them.
GROUP_MASK = places.GROUP_MASK
GROUP_NAMES = {0x1000: "餐饮", 0x2000: "购物", 0x3000: "住宿", 0x4000: "交通设施", 0x5000: "医院",
               0x6000: "学校", 0x7000: "风景名胜", 0x9000: "银行", 0xA000: "政府机构"}
ALL_SUB = "全部子分类"
SUBKINDS = {
    0x1100: ["川菜", "粤菜", "面馆"],
    0x2100: ["商场", "超市"],
    0x3080: ["星级酒店", "快捷酒店"],
    0x4180: ["地面停车场", "地下停车场"],
    0x4200: ["中石油", "中石化"],
    0x4300: ["公交站"],
}
NEW_SUBKIND = (0x1100, "湘菜")  # the newer edition's addition, kind 0x1104


def _bounds(polygon):
    xs = [p[0] for p in polygon]
    ys = [p[1] for p in polygon]
    return {"minX": min(xs), "minY": min(ys), "maxX": max(xs), "maxY": max(ys)}


def _synthetic_bounds(code):
    """A rectangle far from the city for regions the world model does not hold."""
    x = 1000000000 + (code // 100) * 1000
    y = 300000000 + (code % 10000) * 1000
    return {"minX": x, "minY": y, "maxX": x + 500000, "maxY": y + 400000}


def _region(code, name, letters, bounds, **children):
    item = {"name": name, "first_letter": letters, "admin_code": code}
    item.update(bounds)
    item.update({k: v for k, v in children.items() if v is not None})
    return item


def region_tree(model, newer=False):
    districts = [a for a in model["areas"] if a["kind"] == "district"]
    city = next(a for a in model["areas"] if a["kind"] == "city")
    admin = {a["code"]: a for a in model.get("admin_areas", [])}
    municipality_dists = [_region(a["code"], a["name"], DISTRICT_LETTERS.get(a["code"], ""), _bounds(a["polygon"]))
                          for a in sorted(districts, key=lambda a: a["code"])]
    if newer:
        code, name, letters = NEW_DISTRICT
        municipality_dists.append(_region(code, name, letters, _bounds(city["polygon"])))
    tree = [_region(110000, MUNICIPALITY, "BPS", _bounds(city["polygon"]), cities=municipality_dists)]
    for code, name, letters, cities in OTHER_REGIONS:
        city_items = None
        if cities is not None:
            city_items = []
            for ccode, cname, cletters, dists in cities:
                cb = _bounds(admin[ccode]["polygon"]) if ccode in admin else _synthetic_bounds(ccode)
                dist_items = None if dists is None else [
                    _region(d, n, l, _synthetic_bounds(d)) for d, n, l in dists]
                city_items.append(_region(ccode, cname, cletters, cb, dists=dist_items))
        tree.append(_region(code, name, letters, _synthetic_bounds(code), cities=city_items))
    return tree


def category_kinds(model):
    """Kind of each of the world's categories (by category code), as its places carry it;
    the world's categories do not hold it, the places and the category table of the map
    codes do."""
    kinds = {code: kind for kind, code, _ in CATEGORIES.values()}
    for poi in model["pois"]:
        if kinds.get(poi["code"], poi["kind"]) != poi["kind"]:
            raise ValueError("category %d has places of two kinds" % poi["code"])
        kinds[poi["code"]] = poi["kind"]
    return kinds


def category_tree(model, newer=False):
    kinds = category_kinds(model)
    members = {}  # group -> [(kind, name)] of its categories below the group's own code
    for top in model["categories"]:
        for child in top["childs"]:
            kind = kinds[child["code"]]
            if kind & ~GROUP_MASK:
                members.setdefault(kind & GROUP_MASK, []).append((kind, child["name"]))
            else:
                members.setdefault(kind, [])  # the group's own kind: found through the group
    tree = []
    for group in sorted(members):
        childs = []
        for kind, name in sorted(members[group]):
            names = list(SUBKINDS.get(kind, []))
            if newer and kind == NEW_SUBKIND[0]:
                names.append(NEW_SUBKIND[1])
            item = {"code": kind, "name": name}
            if names:
                item["childs"] = [{"code": kind, "name": ALL_SUB}] + [
                    {"code": kind + k + 1, "name": n} for k, n in enumerate(names)]
            childs.append(item)
        top = {"code": group, "name": GROUP_NAMES[group]}
        if childs:
            top["childs"] = childs
        tree.append(top)
    return tree


def region_rows(tree):
    """Rows (key, attr, admin_code, cityLevel, name, first_letter, minX, minY, maxX, maxY)
    numbered as the client's import numbers them."""
    rows = []

    def row(key, attr, item, level, named=True):
        rows.append((key, attr, item["admin_code"], level, item["name"] if named else "",
                     item["first_letter"] if named else "", item.get("minX", 0), item.get("minY", 0),
                     item.get("maxX", 0), item.get("maxY", 0)))

    for i, prov in enumerate(tree):
        pkey = (i + 1) << 24
        pattr = 2 if prov["admin_code"] in (110000, 120000, 310000, 500000) else 1
        row(pkey, pattr, prov, 1)
        cities = prov.get("cities") or []
        if cities:
            row(pkey | 0x1000, pattr, prov, 2, named=False)
        for j, city in enumerate(cities):
            ckey = pkey | ((j + 2) << 12)
            cattr = 4 if pattr == 2 else 3
            row(ckey, cattr, city, 2)
            dists = city.get("dists") or []
            if dists:
                row(ckey | 1, cattr, city, 3, named=False)
            for s, dist in enumerate(dists):
                row(ckey + 2 + s, 4, dist, 3)
    return rows


def category_rows(tree):
    rows = []
    for i, top in enumerate(tree):
        tkey = (i + 1) << 24
        childs = top.get("childs") or []
        tattr = 1 if childs else 0
        rows.append((tkey, tattr, top["code"], 1, top["name"]))
        if childs:
            rows.append((tkey | 0x1000, tattr, top["code"], 2, top["name"]))
        for w, child in enumerate(childs):
            ckey = tkey | ((w + 2) << 12)
            grand = child.get("childs") or []
            cattr = 1 if grand else 0
            rows.append((ckey, cattr, child["code"], 2, child["name"]))
            if grand:
                rows.append((ckey | 1, cattr, child["code"], 3, child["name"]))
            for p, g in enumerate(grand):
                rows.append((ckey | (p + 2), 0, g["code"], 3, g["name"]))
    return rows


def write_citycode(path, regions, categories):
    tmp = path + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    try:
        db.execute("create table versionCityDB(key integer PRIMARY KEY, version integer, name TEXT, other integer);")
        db.executemany("insert into versionCityDB values (?, ?, ?, 0);",
                       [(1, PACKAGED["adcode"], "cityCode"), (2, PACKAGED["poitype"], "typeCode"), (3, 0, "")])
        db.execute("create table cityCode(key integer PRIMARY KEY, attr integer, admin_code integer, "
                   "cityLevel integer, name TEXT, first_letter TEXT, minX integer, minY integer, maxX integer, "
                   "maxY integer);")
        db.executemany("insert into cityCode values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);", region_rows(regions))
        db.execute("create index cityCode_name on cityCode(name collate nocase);")
        db.execute("create index cityCode_letters on cityCode(first_letter collate nocase);")
        db.execute("create table typeCode(key integer PRIMARY KEY, attr integer, code integer, type_evel integer, "
                   "name TEXT);")
        db.executemany("insert into typeCode values (?, ?, ?, ?, ?);", category_rows(categories))
        db.commit()
    finally:
        db.close()
    os.replace(tmp, path)


def png(width, height, colour):
    """A plain RGB picture."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(colour) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def _json(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def write(out, model):
    folder = os.path.join(out, "codes")
    os.makedirs(folder, exist_ok=True)
    regions, categories = region_tree(model), category_tree(model)
    write_citycode(os.path.join(folder, "citycode"), regions, categories)
    _write(os.path.join(folder, "version.txt"), _json({"IOS": PACKAGED}))
    _write(os.path.join(folder, "regions_packaged.json"), _json(regions))
    _write(os.path.join(folder, "categories_packaged.json"), _json(categories))
    _write(os.path.join(folder, "regions.json"), _json(region_tree(model, newer=True)))
    _write(os.path.join(folder, "categories.json"), _json(category_tree(model, newer=True)))
    _write(os.path.join(folder, "versions.json"), _json(SERVER))
    _write_start_pictures(folder)


def _write_start_pictures(folder):
    """Drawn by the screens' picture generator (imported here only: the reference server
    reads this module without it)."""
    import content
    from pictures.promo import png_bytes, start_page
    _write(os.path.join(folder, "startpage.png"), png_bytes(start_page, *content.SCREEN_POINTS))
    _write(os.path.join(folder, content.tall_name("startpage.png")), png_bytes(start_page, *content.TALL_SCREEN_POINTS))
