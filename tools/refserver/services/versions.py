"""The data-version service ("80010001"), the region and category code services
("10080001", "10090001") and the start picture ("10070101" with the picture on HTTP),
from the sample city's code tables (codes/ of the dataset folder, --data or else
$PELLOX_SAMPLECITY).

Requests:
  80010001<key>/<app version>?updater_type=<0|1>   -> {"components": [{"code", "name"}],
                                                      "updater": {...}, "target": {...}}
  10080001                                        -> the region tree (JSON array)
  10090001                                        -> the category tree (JSON array)
  10070101<key>/<width>/<height>                  -> {"begin", "finish", "icon", "show_time"}
  HTTP GET /startpage/<width>x<height>.png        -> the picture drawn for the screen nearest
                                                     that size (the sample city's
                                                     codes/startpage.png, or -tall.png)
A request without the service key where one belongs gets status 403, a malformed one 400.

Options for the next `count` requests of a code (control command "service"; count -1
keeps them until "clear"):
  80010001: {"versions": {"adcode": n, ...}} replaces reported versions; {"level": 0|2|7,
            "tip_frequency": h, "description": t, "title": t, "url": u} adds "updater"
            (level 0 or absent: no "updater") and "target"
  10070101: {"icon": "default" | url}, {"begin": s, "finish": s} (absolute), or
            {"window": [before, after]} seconds around now (default [3600, 3600]);
            {"show_time": n}, or {"show_time": null} to leave it out
  every code: {"fault": "drop"} (the channel tries twice: give count 2 for no answer), {"fault": "delay", "delay_ms": n}, {"fault": "cut", "at": i},
            {"fault": "garbage"} (a body that is not JSON), {"fault": "empty"} (an empty
            array, or for 80010001 an empty object), {"fault": "omit", "key": k} (member k
            left out of the first element, or of the answer), {"fault": "status",
            "status": n} (with a text that is no answer),
            {"fault": "body", "text": t}
  10070101.picture (the HTTP picture): {"fault": "404"}, {"fault": "nonimage"},
            {"fault": "oversize", "bytes": n} (default 5 MiB)
"""

import json
import os
import sys
import time

from core.datasets import dataset_file
from core.registry import HttpReply, Reply, fault_write, route, service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samplecity"))

import codetables  # noqa: E402

VERSION_CODE = "80010001"
REGION_CODE = "10080001"
CATEGORY_CODE = "10090001"
PICTURE_CODE = "10070101"
PICTURE_FAULTS = PICTURE_CODE + ".picture"
# Pixel heights of the start pictures drawn: the screen below the status bar, and the tall one.
SCREEN_HEIGHT, TALL_SCREEN_HEIGHT = 920, 1096


def _read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def _json_file(context, name):
    data = dataset_file(context, os.path.join("codes", name), "codes", _read_bytes)
    return None if data is None else json.loads(data.decode("utf-8"))


def _fault(request, code):
    faults = request.context.faults
    return faults.take_service(code) if faults else None


def _answer(value, fault):
    """The reply of a JSON answer, shaped by the faults every code knows."""
    kind = fault.get("fault") if fault else None
    if kind == "omit":
        target = value[0] if isinstance(value, list) and value else value
        if isinstance(target, dict):
            target.pop(fault.get("key", ""), None)
    elif kind == "empty":
        value = {} if isinstance(value, dict) else []
    body = json.dumps(value, ensure_ascii=False).encode("utf-8")
    if kind == "garbage":
        body = b"\x00<html>not json" + bytes(range(200, 240))
    elif kind == "body":
        body = str(fault.get("text", "")).encode("utf-8")
    elif kind == "status":
        body = b"server error"
    status = int(fault.get("status", 500)) if kind == "status" else 200
    return Reply(body=body, status=status, write=fault_write(fault, body))


@service(VERSION_CODE)
def versions(request):
    if len(request.path) != 2 or request.query.get("updater_type") not in ("0", "1"):
        return Reply(status=400)
    if not request.service_key_ok():
        return Reply(status=403)
    reported = _json_file(request.context, "versions.json")
    if reported is None:
        return Reply(status=503)
    fault = _fault(request, VERSION_CODE) or {}
    reported.update(fault.get("versions", {}))
    answer = {"components": [{"code": int(v), "name": k} for k, v in reported.items()]}
    level = int(fault.get("level", 0))
    if level:
        answer["updater"] = {"level": level, "tip_frequency": int(fault.get("tip_frequency", 24)),
                             "description": fault.get("description", "新版本改进了地图数据。"),
                             "title": fault.get("title", "发现新版本")}
        answer["target"] = {"code": 1, "url": fault.get("url", "https://example.com/pellox"), "name": "Pellox"}
    return _answer(answer, fault)


def _tree(request, code, name):
    if request.rest:
        return Reply(status=400)
    tree = _json_file(request.context, name)
    if tree is None:
        return Reply(status=503)
    return _answer(tree, _fault(request, code))


@service(REGION_CODE)
def regions(request):
    return _tree(request, REGION_CODE, "regions.json")


@service(CATEGORY_CODE)
def categories(request):
    return _tree(request, CATEGORY_CODE, "categories.json")


@service(PICTURE_CODE)
def start_picture(request):
    if len(request.path) != 3 or not all(p.isdigit() for p in request.path[1:]):
        return Reply(status=400)
    if not request.service_key_ok():
        return Reply(status=403)
    fault = _fault(request, PICTURE_CODE) or {}
    now = time.time()
    before, after = fault.get("window", [3600, 3600])
    port = getattr(request.context, "http_port", 0)
    answer = {
        "begin": fault.get("begin", now - before),
        "finish": fault.get("finish", now + after),
        "icon": fault.get("icon", "http://127.0.0.1:%d/startpage/%sx%s.png" % (port, request.path[1], request.path[2])),
    }
    show_time = fault.get("show_time", 3000)
    if show_time is not None:
        answer["show_time"] = show_time
    return _answer(answer, fault)


@route("GET", r"/startpage/(\d+)x(\d+)\.png")
def picture(request):
    faults = request.context.faults
    fault = (faults.take_service(PICTURE_FAULTS) if faults else None) or {}
    kind = fault.get("fault")
    if kind == "404":
        return HttpReply(b"not found", status=404, content_type="text/plain")
    if kind == "nonimage":
        return HttpReply(b"<html><body>not a picture</body></html>", content_type="image/png")
    if kind == "oversize":
        size = int(fault.get("bytes", 5 * 1024 * 1024))
        return HttpReply(codetables.png(1, 1, (0, 0, 0)) + b"\x00" * size, content_type="image/png")
    height = int(request.match.group(2))
    name = "startpage-tall.png" if height >= (SCREEN_HEIGHT + TALL_SCREEN_HEIGHT) // 2 else "startpage.png"
    body = dataset_file(request.context, os.path.join("codes", name), "codes", _read_bytes)
    if body is None:
        return HttpReply(b"not found", status=404, content_type="text/plain")
    return HttpReply(body, content_type="image/png")


