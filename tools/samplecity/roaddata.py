"""The roads and junctions that the road and intersection searches find, made from the
world's roads and named junctions (world.json "roads", "links", "intersections"):

- a road is listed once per district it runs through (by the middle of each of its
  links), as {"name", "initials" (of its pinyin, pinyin.py), "admin_code"}; roads of one
  name in one district are one entry;
- a junction of two named roads, at its node, with the district it lies in.

samplecity.py writes `build(world)` to DIR/roadsearch.json; the road and intersection
searches of the reference server answer from that file with the functions below, and tests
read the same file for the expected answers.
"""

import busdata
import geo
import pinyin


def build(world):
    links = {l["id"]: l for l in world["links"]}
    nodes = {n["id"]: n for n in world["nodes"]}
    roads_by_id = {r["id"]: r for r in world["roads"]}
    roads, seen = [], set()
    for road in world["roads"]:
        codes = []
        for k in road["links"]:
            pts = links[k]["points"]
            mid = pts[len(pts) // 2]
            code = busdata.district_of(mid)
            if code not in codes:
                codes.append(code)
        for code in sorted(codes):
            if (road["name"], code) not in seen:
                seen.add((road["name"], code))
                roads.append({"id": len(roads) + 1, "name": road["name"], "initials": pinyin.initials(road["name"]),
                              "admin_code": code})
    junctions = []
    for j in world.get("intersections", []):
        pos = nodes[j["node"]]["pos"]
        junctions.append({"id": j["node"], "name": j["name"], "lon": pos[0], "lat": pos[1],
                          "admin_code": busdata.district_of(pos),
                          "roads": [roads_by_id[r]["name"] for r in j["roads"]]})
    return {"roads": roads, "junctions": junctions}


# ---- the searches, shared by the reference server and the tests' expectations ------------

def _in_city(item, city):
    # A province-level code (Beijing's 110000) covers every city and district under it.
    if city and city % 10000 == 0:
        return item["admin_code"] // 10000 == city // 10000
    return not city or busdata.in_area([item["admin_code"]], city)


def roads_by_name(data, name, city=0):
    """The roads whose names (or, for letters, whose initials) hold `name`, in the order
    of the roads."""
    return [r for r in data["roads"] if pinyin.matches(name, r["name"], r["initials"]) and _in_city(r, city)]


def crossings(data, names, city=0, near=None):
    """[(distance in metres, fname, sname, junction)] of the junctions of the road
    names[0] with any other (one name) or with the roads names[1] finds as the road search
    does, by a part of the name or of its initials (two names); nearest to `near` (lon, lat)
    first, else by junction id, where the distance is 0."""
    out = []
    for j in data["junctions"]:
        if not _in_city(j, city) or names[0] not in j["roads"]:
            continue
        others = [r for r in j["roads"] if r != names[0]]
        if len(names) > 1:
            others = [r for r in others if pinyin.matches(names[1], r, pinyin.initials(r))]
        for other in others:
            d = 0
            if near is not None:
                d = int(round(geo.dist(busdata.metres_of(near), busdata.metres_of((j["lon"], j["lat"])))))
            out.append((d, names[0], other, j))
    out.sort(key=lambda t: (t[0], t[3]["id"], t[2]))
    return out
