#!/usr/bin/python3
"""The sample city: a world model made from a seed, and the data emitted from it.

  samplecity.py world --out DIR [--seed N]    writes DIR/world.json
  samplecity.py map --out DIR                 reads DIR/world.json; writes the map store
                                              DIR/mapview and, for tests, DIR/corpus/*.blk
                                              (stored records) with DIR/expect/*.json
  samplecity.py roadnet --out DIR             reads DIR/world.json; writes the road-network
                                              blocks DIR/roadnet, their index DIR/roadnet.json
                                              and DIR/roadnet_corpus/*.body
  samplecity.py eeye --out DIR                reads DIR/world.json; writes the camera blocks
                                              DIR/eeye and DIR/eeye_corpus/*.reply
  samplecity.py traces --out DIR              reads DIR/world.json and DIR/roadnet.json;
                                              writes GPS traces DIR/traces/*.nmea with
                                              their truth (*.truth.jsonl)
  samplecity.py places --out DIR              reads DIR/world.json; writes the places of the
                                              search services DIR/places.json
  samplecity.py transit --out DIR             reads DIR/world.json; writes the bus lines and
                                              stops DIR/bussearch.json and the roads and
                                              junctions DIR/roadsearch.json of the searches
  samplecity.py content --out DIR             writes the content services' data
                                              DIR/content.json and pictures DIR/content/
  samplecity.py codes --out DIR               reads DIR/world.json; writes the code tables,
                                              "citycode" and "version.txt" to DIR/codes/
  samplecity.py all --out DIR [--seed N]      all of them
"""

import argparse
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import apptour  # noqa: E402
import blockcodec  # noqa: E402
import busdata  # noqa: E402
import content  # noqa: E402
import codetables  # noqa: E402
import detour  # noqa: E402
import eeye  # noqa: E402
import mapblocks  # noqa: E402
import mapview  # noqa: E402
import places  # noqa: E402
import roaddata  # noqa: E402
import roadnet  # noqa: E402
import traces  # noqa: E402
import world  # noqa: E402

DEFAULT_SEED = 20130901


def _write_json(path, value):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(tmp, path)


def make_world(out, seed):
    _write_json(os.path.join(out, "world.json"), world.build_world(seed))


def _shape_types(layers):
    return {s[0] for layer in layers for e in layer.entries for s in e.shapes}


def _corpus_keys(blocks, payloads):
    """A few blocks of every level that between them hold every shape type, one, two and
    three layers, an odd-length entry and an empty block."""
    chosen = []
    for level in range(8):
        keys = [k for k in sorted(blocks) if k[0] == level]
        if not keys:
            continue
        chosen.append(max(keys, key=lambda k: len(payloads[k])))
        empty = [k for k in keys if not blocks[k]]
        if empty:
            chosen.append(empty[0])
        for count in (1, 2, 3):
            with_count = [k for k in keys if len(blocks[k]) == count]
            if with_count:
                chosen.append(with_count[len(with_count) // 2])
    for shape in blockcodec.TYPE_OF:
        having = [k for k in sorted(blocks) if shape in _shape_types(blocks[k])]
        if having:
            chosen.append(min(having, key=lambda k: len(payloads[k])))
    seen, out = set(), []
    for k in chosen:
        if k not in seen:
            seen.add(k)
            out.append(k)
    return out


def make_map(out):
    with open(os.path.join(out, "world.json"), encoding="utf-8") as f:
        model = json.load(f)
    blocks = mapblocks.emit_map(model)
    payloads = {k: blockcodec.encode_payload(layers) for k, layers in blocks.items()}
    mapview.write_store(os.path.join(out, "mapview"), payloads)
    for sub in ("corpus", "expect"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        os.makedirs(os.path.join(out, sub))
    for level, x, y in _corpus_keys(blocks, payloads):
        name = "%d_%d_%d" % (level, x, y)
        with open(os.path.join(out, "corpus", name + ".blk"), "wb") as f:
            f.write(blockcodec.record(level, x, y, payloads[(level, x, y)]))
        _write_json(os.path.join(out, "expect", name + ".json"),
                    blockcodec.expected_model(level, x, y, blocks[(level, x, y)]))


def _read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def make_roadnet(out):
    roadnet.write(out, _read_json(os.path.join(out, "world.json")))


def make_eeye(out):
    eeye.write(out, _read_json(os.path.join(out, "world.json")))


def make_traces(out):
    model, index = _read_json(os.path.join(out, "world.json")), _read_json(os.path.join(out, "roadnet.json"))
    traces.write(out, model, index)
    detour.write(out, model, index)
    apptour.write(out, model, index)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("step", choices=["world", "map", "roadnet", "eeye", "traces", "places", "transit", "content",
                                         "codes", "all"])
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.step in ("world", "all"):
        make_world(args.out, args.seed)
    if args.step in ("map", "all"):
        make_map(args.out)
    if args.step in ("roadnet", "all"):
        make_roadnet(args.out)
    if args.step in ("eeye", "all"):
        make_eeye(args.out)
    if args.step in ("traces", "all"):
        make_traces(args.out)
    if args.step in ("places", "all"):
        places.write(args.out, _read_json(os.path.join(args.out, "world.json")))
    if args.step in ("transit", "all"):
        model = _read_json(os.path.join(args.out, "world.json"))
        _write_json(os.path.join(args.out, "bussearch.json"), busdata.build(model))
        _write_json(os.path.join(args.out, "roadsearch.json"), roaddata.build(model))
    if args.step in ("content", "all"):
        content.write(args.out)
    if args.step in ("codes", "all"):
        codetables.write(args.out, _read_json(os.path.join(args.out, "world.json")))


if __name__ == "__main__":
    main()
