"""The content services, from the sample city's "content.json" (in the dataset folder,
--data, or else $PELLOX_SAMPLECITY):

  "10100001" KEY/98?timestamp=T&limit=N   pushed messages sent after T, at most N
  "10100002" KEY/98                       notices, their store pages' addresses made
                                          absolute
  "10070001" key=&uuid=&context=&version= a user's feedback: {"success":true,"time":now};
                                          the staff answers it at once and the server
                                          pushes "10070002" to the subscribers
  "10070002" key=&uuid=&start_time=T      the staff's answers to that device after T
                                          (a new device has none)
  "10070102" KEY/W/H?limit=1&loc=...      the advertisement for the screen, with the
                                          absolute address of its picture (the tall
                                          screen's for a height nearer to it)
  "10100004" ID?count=N                   showings of an advertisement: "ok"
  "10070201" qjstore/KEY/VERSION/91       the store switch ("true" hides the app list)
  "10100003" key=KEY&vercode=98           contact values

A request without the service key (where it carries one) gets status 403. Pushing
"10100001" or "10070002" to the subscribers is the control command "push"; messages and
feedback answers are served as soon as they are made.

HTTP: GET /content/ads/NAME.png and /appstore/icons/NAME.png (pictures), GET
/appstore/store/api/apps/categories/IOSNAVI_RECOMMEND/?pageinfo=P,N (a page of the
app list), GET /appstore/apps/ID (an app's store page, plain HTML), POST /register/log/mobile/client[/KEY/UUID] (usage reports, kept in the
journal's channel "reports" as JSON {"path", "content_type", "body"}), and GET
/register/settings/get_setting/KEY ({"LogPassword": the upper-case MD5 digest of the
testers' password, $LOGPASSWORDDIGEST of the configuration or the built-in one; knobs
under the code "settings"}).

Knobs for tests, the control command "service" with the code (or "appstore" for the
app pages, "pictures" for the pictures) for the next `count` requests:
  {"fault": "drop" | "delay" (delay_ms) | "cut" (at)}   as every service
  {"fault": "garbage"}                  a body that is no JSON
  {"fault": "omit", "key": k, "index": i}  item i (default 1) of the list leaves out k
  {"fault": "status", "status": n}      the reply's status is n (HTTP too)
  {"fault": "items", "items": [...]}    the list (or object) of the reply is this one
  {"fault": "body", "text": t}          the reply is the text t as it stands
  {"fault": "messages", "items": [...]}  "10100001" serves these messages (by
                                        "timestamp" and "limit") in place of the dataset's
  {"fault": "dead_picture"}             picture addresses point where nothing answers
The pictures take "status", "cut", "drop" and "delay". The third app's icon address
names no picture.
"""

import html
import json
import math
import os
import threading
import time

from core.datasets import dataset_file
from core.registry import HttpReply, Reply, fault_write, route, service

MESSAGES = "10100001"
NOTICES = "10100002"
FEEDBACK_SEND = "10070001"
FEEDBACK_FETCH = "10070002"
ADS = "10070102"
AD_COUNTS = "10100004"
STORE_SWITCH = "10070201"
CONTACT = "10100003"
SETTINGS = "settings"
# Pixel heights of the advertisements drawn: the screen below the status bar, and the tall one.
SCREEN_HEIGHT, TALL_SCREEN_HEIGHT = 920, 1096
# Only the digest of the testers' password is kept, never the password.
LOG_PASSWORD_DIGEST = "D874A70B497446C28DE6CAC55E7454AE"


def _content(context):
    return dataset_file(context, "content.json", "content", _read)


def _read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _data_folder(context):
    return context.data_dir or os.environ.get("PELLOX_SAMPLECITY", "")


def _pushed(context, code):
    journal = context.journal
    return journal is not None and code in journal.snapshot("pushes")["messages"]


def _visible(context, items, code):
    shown = _pushed(context, code)
    return [{k: v for k, v in i.items() if k != "pushed"} for i in items if shown or not i.get("pushed")]


_feedback_lock = threading.Lock()
QUOTED_CHARACTERS = 20


def _answers(context, uuid):
    """The staff's answers to one device in this session, oldest first. Called under
    _feedback_lock."""
    if context.feedback is None:
        context.feedback = {}
    return context.feedback.setdefault(uuid, [])


def _quoted(text):
    return text if len(text) <= QUOTED_CHARACTERS else text[:QUOTED_CHARACTERS] + "…"


def _take(context, code):
    faults = context.faults
    return faults.take_service(code) if faults else None


def _number(text, default=0.0):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if math.isfinite(value) else default


def _answer(code, request, value, fault=None):
    """The reply of a JSON value with the knobs of the service applied (those of
    `fault` when the service took them already)."""
    fault = fault if fault is not None else _take(request.context, code)
    kind = fault.get("fault") if fault else None
    if kind == "items":
        value = fault.get("items")
    elif kind == "omit" and isinstance(value, list):
        index = int(fault.get("index", 1))
        if 0 <= index < len(value) and isinstance(value[index], dict):
            value = list(value)
            value[index] = {k: v for k, v in value[index].items() if k != fault.get("key")}
    body = value if isinstance(value, bytes) else json.dumps(value, ensure_ascii=False).encode("utf-8")
    if kind == "garbage":
        body = b"{\"broken\": [1, 2"
    elif kind == "body":
        body = str(fault.get("text", "")).encode("utf-8")
    status = int(fault.get("status", 200)) if kind == "status" else 200
    return Reply(body=body, status=status, write=fault_write(fault, body))


def _http_answer(code, request, value):
    """_answer on a plain HTTP route, the connection's faults ("drop", "delay", "cut") included."""
    fault = _take(request.context, code) or {}
    reply = _answer(code, request, value, fault)
    shape = fault if fault.get("fault") in ("drop", "delay", "cut") else None
    return HttpReply(reply.body, status=reply.status, fault=shape)


@service(MESSAGES)
def push_messages(request):
    if not request.service_key_ok():
        return Reply(status=403)
    since = _number(request.query.get("timestamp", "0"))
    limit = _number(request.query.get("limit", "30"))
    data = _content(request.context)
    if since is None or limit is None or data is None:
        return Reply(status=400 if data else 503)
    fault = _take(request.context, MESSAGES) or {}
    if fault.get("fault") == "messages":
        messages = list(fault.get("items", []))
    else:
        messages = _visible(request.context, data["messages"], MESSAGES)
    # Oldest first, those of one send time in the order they were sent.
    messages = sorted(messages, key=lambda m: m["send_time"])
    items = [m for m in messages if m["send_time"] > since][:max(int(limit), 0)]
    return _answer(MESSAGES, request, items, fault)


@service(NOTICES)
def notices(request):
    if not request.service_key_ok():
        return Reply(status=403)
    data = _content(request.context)
    if data is None:
        return Reply(status=503)
    base = request.context.http_base
    items = [dict(n, url=base + n["url"]) if n["url"] and "://" not in n["url"] else n for n in data["notices"]]
    return _answer(NOTICES, request, items)


@service(FEEDBACK_SEND)
def feedback_send(request):
    uuid = request.query.get("uuid")
    if not request.service_key_ok() or not uuid:
        return Reply(status=403)
    if "context" not in request.query:
        return Reply(status=400)
    data = _content(request.context)
    if data is None:
        return Reply(status=503)
    fault = _take(request.context, FEEDBACK_SEND)
    # Confirmed with the server's time, after every answer given to the device, so that its
    # next fetch (answers after its newest time) misses none; answered a second later. To
    # the millisecond: the client asks with the newest time it knows written to six
    # decimals, which must not fall below the answer it has.
    with _feedback_lock:
        answers = _answers(request.context, uuid)
        confirmed = round(max([time.time()] + [a["time"] + 1.0 for a in answers]), 3)
        if not fault:
            answers.append({"context": data["staff_answer"] % _quoted(request.query["context"]), "self": 0,
                            "time": round(confirmed + 1.0, 3)})
    hub = request.context.hub
    if not fault and hub is not None:
        hub.push(FEEDBACK_FETCH)
    return _answer(FEEDBACK_SEND, request, {"success": True, "time": confirmed}, fault or {})


@service(FEEDBACK_FETCH)
def feedback_fetch(request):
    uuid = request.query.get("uuid")
    if not request.service_key_ok() or not uuid:
        return Reply(status=403)
    since = _number(request.query.get("start_time", "0"))
    if since is None or _content(request.context) is None:
        return Reply(status=400 if since is None else 503)
    with _feedback_lock:
        answers = [dict(a) for a in _answers(request.context, uuid) if a["time"] > since]
    return _answer(FEEDBACK_FETCH, request, answers)


def _ad_items(request, data, dead):
    base = request.context.http_base
    tall = (_number(request.path[2], 0) or 0) >= (SCREEN_HEIGHT + TALL_SCREEN_HEIGHT) / 2
    items = []
    for ad in data["ads"]:
        stem, ext = os.path.splitext(ad["icon"])
        icon = base + ("content/ads/missing-%s.png" % ad["id"] if dead else stem + ("-tall" if tall else "") + ext)
        items.append(dict(ad, icon=icon))
    return items


@service(ADS)
def advertisements(request):
    if not request.service_key_ok() or len(request.path) != 3:
        return Reply(status=403 if len(request.path) >= 1 else 400)
    data = _content(request.context)
    if data is None:
        return Reply(status=503)
    fault = _take(request.context, ADS)
    dead = bool(fault) and fault.get("fault") == "dead_picture"
    limit = int(_number(request.query.get("limit", "1")) or 1)
    items = _ad_items(request, data, dead)[:max(1, limit)]
    return _answer(ADS, request, items, fault or {})


@service(AD_COUNTS)
def advertisement_counts(request):
    count = _number(request.query.get("count"))
    if not request.path or count is None:
        return Reply(status=400)
    return _answer(AD_COUNTS, request, b"ok")


@service(STORE_SWITCH)
def store_switch(request):
    if len(request.path) != 4 or request.path[0] != "qjstore" or request.path[1] != request.context.service_key:
        return Reply(status=403)
    data = _content(request.context)
    return _answer(STORE_SWITCH, request, str(data["store_switch"]).encode("utf-8")) if data else Reply(status=503)


@service(CONTACT)
def contact(request):
    if not request.service_key_ok() or request.query.get("vercode") != "98":
        return Reply(status=403)
    data = _content(request.context)
    return _answer(CONTACT, request, data["contact"]) if data else Reply(status=503)


def _picture(request, relative):
    fault = _take(request.context, "pictures")
    if fault and fault.get("fault") == "status":
        return HttpReply(b"", status=int(fault.get("status", 500)), content_type="text/plain")
    if ".." in relative:
        return HttpReply(b"", status=404, content_type="text/plain")
    path = os.path.join(_data_folder(request.context), "content", relative)
    if not os.path.isfile(path):
        return HttpReply(b"not found", status=404, content_type="text/plain")
    with open(path, "rb") as f:
        body = f.read()
    if fault and fault.get("fault") == "cut":
        body = body[:int(fault.get("at", len(body) // 2))]
    held = fault if fault and fault.get("fault") in ("drop", "delay") else None
    return HttpReply(body, content_type="image/png", fault=held)


@route("GET", r"/content/ads/([A-Za-z0-9_.-]+\.png)")
def ad_picture(request):
    return _picture(request, "ads/" + request.match.group(1))


@route("GET", r"/appstore/icons/([A-Za-z0-9_.-]+\.png)")
def app_icon(request):
    return _picture(request, "icons/" + request.match.group(1))


@route("GET", r"/appstore/store/api/apps/categories/IOSNAVI_RECOMMEND/")
def app_page(request):
    data = _content(request.context)
    parts = request.query.get("pageinfo", "").split(",")
    if data is None:
        return HttpReply(b"", status=503)
    if len(parts) != 2 or not all(p.isdigit() for p in parts) or int(parts[0]) < 1 or int(parts[1]) < 1:
        return HttpReply(b"bad pageinfo", status=400, content_type="text/plain")
    page, per_page = int(parts[0]), int(parts[1])
    apps = data["apps"]
    pages = max(1, (len(apps) + per_page - 1) // per_page)
    value = {"pageinfo": {"per_page": per_page, "number": page, "num_pages": pages},
             "data": apps[(page - 1) * per_page:page * per_page]}
    return _http_answer("appstore", request, value)


@route("GET", r"/appstore/apps/(\d+)")
def app_store_page(request):
    """What the download address of a recommended app shows in a browser."""
    data = _content(request.context)
    if data is None:
        return HttpReply(b"", status=503)
    wanted = int(request.match.group(1))
    app = next((a for a in data["apps"] if a["id"] == wanted), None)
    if app is None:
        return HttpReply(b"not found", status=404, content_type="text/plain")
    e = html.escape
    page = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head><body>"
            "<img src=\"/appstore/%s\" width=\"57\" height=\"57\" alt=\"\"><h1>%s</h1><p>%s</p>"
            "<p>%s · 版本 %s · %.1fM</p></body></html>") % (
        e(app["name"]), e(app["icon"]), e(app["name"]), e(app["slogan"]), e(app["developer"]), e(app["version"]),
        app["size"])
    return HttpReply(page.encode("utf-8"), content_type="text/html; charset=utf-8")


@route("POST", r"/register/log/mobile/client(/[^/]+/[^/]+)?")
def usage_report(request):
    journal = request.context.journal
    if journal is not None:
        journal.add_message("reports", json.dumps({
            "path": request.path, "content_type": request.headers.get("Content-Type", ""),
            "body": request.body.decode("utf-8", "replace")}, ensure_ascii=False))
    return HttpReply(b"{\"result\":0}")


@route("GET", r"/register/settings/get_setting/([^/]+)")
def log_password(request):
    if request.match.group(1) != request.context.service_key:
        return HttpReply(b"", status=403)
    digest = request.context.config.get("$LOGPASSWORDDIGEST", LOG_PASSWORD_DIGEST)
    return _http_answer(SETTINGS, request, {"LogPassword": digest})
