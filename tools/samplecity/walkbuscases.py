#!/usr/bin/python3
"""Walk and bus route replies for the client's tests and fuzzer, made from the sample
city's world model, with the model the client must make of each.

  walkbuscases.py --world DIR/world.json --out DIR/walkbus

writes DIR/walkbus/replies/<case>.bin (the reply bytes) and DIR/walkbus/truth/<case>.json
(walkbuscodec.expected_walk or expected_bus). Cases named walk_* are walk replies, bus_*
bus replies. Besides routes planned in the city, two replies are shaped by hand around
the format's edges: empty texts and names, a walk link without deltas and one with a
negative delta count, a letter that a walk reply carries alone, bus links of every kind
of letter, walk shapes that meet and that do not, a bus link without stops or steps.
"""

import argparse
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import walkbus  # noqa: E402
import walkbuscodec as wb  # noqa: E402

# Start and destination, metres from the city centre.
CASES = {
    "city": ((-700.0, -1480.0), (700.0, -100.0)),
    "across": ((-5000.0, 100.0), (100.0, 5000.0)),
    "along": ((-3000.0, 0.0), (3000.0, 0.0)),
    "far": ((-4000.0, -3000.0), (3500.0, 4200.0)),
}


def _shape(start, *deltas, end=None):
    x, y = start
    for dx, dy in deltas:
        x += 32 * dx
        y += 32 * dy
    return wb.Shape(start, end or (x + 320, y), list(deltas))


def handmade_walk(base):
    """Two routes: the first of a 'V' link without deltas, name or step text, a letter
    carried alone and a 'W' link with a negative delta count; the second of one link with
    three steps. No address and no name."""
    lon, lat = base
    v = wb.WalkLink([wb.Step((lon, lat), 2, 0, "")], 40, 30, wb.Shape((lon, lat), (lon + 3000, lat), []),
                    "", letter="V")
    negative = wb.Shape((lon + 3000, lat), (lon + 3000, lat + 5000), [(7, 7)], count_override=-3)
    w = wb.WalkLink([wb.Step((lon + 3000, lat), 0, 40, "左转进入测试路，步行60米")], 60, 20, negative, "测试路")
    long_name = wb.WalkLink([wb.Step((lon, lat), 4, 0, "沿长名路步行"), wb.Step((lon, lat + 100), 4, 1, "直行"),
                             wb.Step((lon, lat + 200), 4, 252, "到达终点")],
                            3000, 3600, _shape((lon, lat), (0, 10), (0, -3), (5, 5), end=(lon + 200, lat + 300)),
                            "长" * 60)
    return wb.Reply(address="", name="", routes=[[v, wb.Other("X"), w], [long_name]])


def handmade_bus(base):
    """A walk of three steps, 'B' K1(A-B), 'M' M2 and a walk; walks that meet and that do
    not, a 'U' line whose name is all in brackets and an 'X' link without name, stops or
    steps; a ride alone."""
    lon, lat = base

    def walk(at, steps, end, length=100, time=80, letter="W"):
        pts = [wb.Step((at[0] + 10 * k, at[1]), 2, 0, "步行%d" % k) for k in range(steps)]
        return wb.WalkLink(pts, length, time, wb.Shape(at, end, [(3, 0)]), "步行路", letter)

    def ride(letter, name, at, end, stops=2, steps=2, line_id="L1"):
        stop_list = [wb.Stop("S%d" % k, "站%d" % k, (at[0] + 100 * k, at[1])) for k in range(stops)]
        step_list = [wb.Step((at[0] + 100 * k, at[1]), 2, 0, "%s第%d步" % (name, k)) for k in range(steps)]
        return wb.BusLink(letter, line_id, name, 2000, 400, stop_list, step_list, wb.Shape(at, end, [(10, 0), (10, 5)]))

    a = (lon, lat)
    b = (lon + 1000, lat)
    c = (lon + 5000, lat)
    d = (lon + 9000, lat)
    first = [walk(a, 3, b), ride("B", "K1(A-B)", b, c), ride("M", "M2", c, d, stops=3, steps=1, line_id=""),
             walk(d, 1, (d[0] + 500, d[1]))]
    second = [walk(a, 1, b), walk(b, 2, c, letter="V"), walk((c[0] + 1, c[1]), 1, d),
              ride("U", "(只有括号)", d, a, stops=1), ride("X", "", a, b, stops=0, steps=0)]
    third = [ride("B", "夜3路(城南-城北)", a, d, stops=4, steps=2, line_id="000006")]
    return wb.Reply(address="北平市测试区", name="测试终点", routes=[first, second, third])


def make_cases(city):
    net = city.walk_net
    cases = {}
    for name, (a, b) in CASES.items():
        start, dest = net.to_units(a), net.to_units(b)
        cases["walk_" + name] = ("walk", walkbus.walk_reply(city, start, dest))
        cases["bus_" + name] = ("bus", walkbus.bus_reply(city, start, dest))
    start, dest = net.to_units(CASES["city"][0]), net.to_units(CASES["city"][1])
    cases["bus_fewest_transfers"] = ("bus", walkbus.bus_reply(city, start, dest, kind=walkbus.FEWEST_TRANSFERS))
    cases["walk_named"] = ("walk", walkbus.walk_reply(city, start, dest, dest_name="北平市测试大厦"))
    cases["walk_no_route"] = ("walk", wb.Reply(code=1))
    cases["bus_no_route"] = ("bus", wb.Reply(code=3))
    base = net.to_units((0.0, 0.0))
    cases["walk_edges"] = ("walk", handmade_walk(base))
    cases["bus_edges"] = ("bus", handmade_bus(base))
    for kind, reply in cases.values():
        if reply.code == 0 and not reply.routes:
            raise AssertionError("a case without routes")
    return cases


def write_cases(cases, out):
    for sub in ("replies", "truth"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        os.makedirs(os.path.join(out, sub))
    for name, (kind, reply) in sorted(cases.items()):
        data = wb.encode_walk(reply) if kind == "walk" else wb.encode_bus(reply)
        truth = wb.expected_walk(reply) if kind == "walk" else wb.expected_bus(reply)
        with open(os.path.join(out, "replies", name + ".bin"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, "truth", name + ".json"), "w", encoding="utf-8") as f:
            json.dump(truth, f, ensure_ascii=False, separators=(",", ":"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--world", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    write_cases(make_cases(walkbus.City.load(args.world)), args.out)


if __name__ == "__main__":
    main()
