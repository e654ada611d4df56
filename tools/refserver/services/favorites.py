"""The user-data server: each account's cloud copy of marks ("marker"), destinations
("dest"), own cameras ("eeye"), camera error reports ("eeye_bug") and tracks ("track"),
with the server time of every record's last change and tombstones for deleted ones;
kept across runs in the state folder as the accounts are.
Bodies are JSON with key, vercode 98 and the access token of the account service.

  POST /favorites/add_batch.json     category, data (items)          -> timestamp, failure
  POST /favorites/update_batch.json  category, data (items)          -> timestamp, failure
  POST /favorites/delete_batch.json  category, data ({"infoid"})     -> timestamp, failure
  POST /favorites/receive.json       category, timestamp (text)      -> timestamp, data, remove
                                     (changed since the time stamp; tracks without points)
  POST /favorites/receive_id.json    category "track", infoid (ids)  -> data ({"infoid", "points"})

An addition of an id held as deleted answers it in `failure`: a deleted id stays deleted.
Items are kept as the client sent them but with numbers: "loc" ("lat,lon") becomes the
numbers lat and lon, and texts of numbers (time, dir, code, speed, travel_time,
"distince", point coordinates) become numbers. A token past its life, or one a password
login revoked, answers 21327 (the device then renews, and a revoked refresh token answers
21321). Requests go to the journal's channel "accounts" like the account services'.

Knobs (control command "service", code "accounts/favorites/PATH", next `count` requests):
  {"fault": "reject", "ids": [...]}   those ids fail (listed in "failure"), nothing kept of them
  {"fault": "expire"}                 the request's token expires now: 21327
  {"fault": "elsewhere"}              the account signs in elsewhere: its tokens are revoked, and
                                      this request answers 21321 directly (later ones 21327)
  and every HTTP fault of the account services ("drop", "delay", "status", "garbage", ...).
A request is held unanswered while the control command "hold" holds channel "favorites"
(counted under that channel's "held" while it waits).
The control command "records" answers what the session keeps ({account: {category:
{infoid: {"item", "points", "time", "deleted"}}}}, tombstones included); "server" with "on"
false and then true stops and starts the session's web endpoints, keeping only what a
server keeps across a restart (restart below).
"""

import json
import threading
import time

from core.registry import route
from services.accounts import OK, _accounts, _error, _held, _json_body, _reply, _take

CATEGORIES = ("marker", "dest", "eeye", "eeye_bug", "track")
NUMBERS = ("time", "dir", "code", "speed", "travel_time", "distince")

_lock = threading.Lock()


class Store:
    """One session's records: {account: {category: {infoid: record}}}; with a state
    folder they are also kept there, as the accounts are."""

    PART = "favorites"

    def __init__(self, state=None):
        self.state = state
        self.records = {}
        self.clock = 0.0
        if state:
            state.load(self.PART, self._restore)
        self._saved = json.loads(json.dumps(self._dump()))

    def _dump(self):
        return {"records": self.records, "clock": self.clock}

    def _restore(self, saved):
        """The state of a dump; a malformed one raises and changes nothing."""
        records, clock = saved.get("records", {}), float(saved.get("clock", 0.0))
        for categories in records.values():
            for items in categories.values():
                for record in items.values():
                    if not (isinstance(record["item"], dict) and isinstance(record["points"], list)):
                        raise TypeError("a record without its item and points")
                    float(record["time"])
        self.records, self.clock = records, clock

    def commit(self):
        """As Accounts.commit: kept, or undone with the error going to the request."""
        if self.state is None:
            return
        now = json.loads(json.dumps(self._dump()))
        try:
            self.state.save(self.PART, now)
        except OSError:
            self._restore(json.loads(json.dumps(self._saved)))
            raise
        self._saved = now

    def tick(self):
        self.clock = max(time.time(), self.clock + 0.001)
        return self.clock

    def category(self, account, category):
        return self.records.setdefault(account, {}).setdefault(category, {})


def _store(context):
    with _lock:
        store = getattr(context, "favorites", None)
        if store is None:
            store = context.favorites = Store(getattr(context, "state", None))
        return store


def records(context):
    """A copy of what the session keeps, for the control command "records"."""
    store = getattr(context, "favorites", None)
    if store is None:
        return {}
    with _lock:
        return json.loads(json.dumps(store.records))


def restart(context, kept):
    """The session's records made anew from their last dump, as a server started again on
    its state folder has them."""
    with _lock:
        store = getattr(context, "favorites", None)
        if store is not None:
            kept.save(Store.PART, store._dump())
            context.favorites = Store(kept)
            context.favorites.state = None


def _number(value):
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return value
    try:
        number = float(str(value))
    except ValueError:
        return None
    return int(number) if number.is_integer() and "." not in str(value) else number


def _item(raw, category):
    """The stored form of a request item, or None when it has no id."""
    if not isinstance(raw, dict) or not isinstance(raw.get("infoid"), str) or not raw["infoid"]:
        return None, None
    item = {k: v for k, v in raw.items() if k not in ("loc", "points")}
    if "loc" in raw:
        parts = str(raw["loc"]).split(",")
        lat, lon = (_number(parts[0]), _number(parts[1])) if len(parts) == 2 else (None, None)
        if lat is None or lon is None:
            return None, None
        item["lat"], item["lon"] = float(lat), float(lon)
    for name in NUMBERS:
        if name in item:
            number = _number(item[name])
            if number is None:
                del item[name]
            else:
                item[name] = number
    if category in ("eeye", "eeye_bug"):
        item["category"] = category
    points = None
    if isinstance(raw.get("points"), list):
        points = []
        for p in raw["points"]:
            lat, lon = (_number(p.get("lat")), _number(p.get("lon"))) if isinstance(p, dict) else (None, None)
            if lat is not None and lon is not None:
                points.append({"lat": float(lat), "lon": float(lon)})
    return item, points


def _serve(request, work):
    """work(store, records, account, body, fault) under the store's lock for the owner of
    the request's token; the token's error otherwise."""
    fault = _take(request)
    body, bad = _json_body(request)
    if bad:
        return bad
    _held(request, "favorites")
    accounts = _accounts(request.context)
    kind = fault.get("fault")
    with accounts.lock:
        token = str(body.get("access_token", ""))
        account, code = accounts.token_owner(token)
        if account is not None and kind == "expire":
            accounts.expire(token)
            account, code = None, "21327"
        elif account is not None and kind == "elsewhere":
            accounts.revoke(account)
            account, code = None, "21321"
        if kind in ("expire", "elsewhere"):
            accounts.commit()
    if account is None:
        return _reply(_error(code, "请重新授权"), {})
    category = body.get("category")
    if category not in CATEGORIES:
        return _reply(_error("21330", "未知的类别"), fault, account)
    store = _store(request.context)
    with _lock:
        answer = work(store, store.category(account, category), category, body, fault)
        if work is not _receive and work is not _receive_id:
            store.commit()
    return _reply(answer, fault, account)


def _rejected(fault):
    return set(fault.get("ids", [])) if fault.get("fault") == "reject" else set()


def _data(body):
    data = body.get("data")
    return data if isinstance(data, list) else []


def _add(store, records, category, body, fault):
    failure, rejected = [], _rejected(fault)
    for raw in _data(body):
        item, points = _item(raw, category)
        if item is None:
            continue
        # A deleted id stays deleted: an addition sent again after its answer was lost
        # must not bring back what another device deleted since.
        held = records.get(item["infoid"])
        if item["infoid"] in rejected or (held is not None and held["deleted"]):
            failure.append(item["infoid"])
            continue
        records[item["infoid"]] = {"item": item, "points": points or [], "time": store.tick(), "deleted": False}
    return {"error_code": OK, "timestamp": store.clock, "failure": failure}


def _update(store, records, category, body, fault):
    failure, rejected = [], _rejected(fault)
    for raw in _data(body):
        item, points = _item(raw, category)
        if item is None:
            continue
        record = records.get(item["infoid"])
        if item["infoid"] in rejected or record is None or record["deleted"]:
            failure.append(item["infoid"])
            continue
        record["item"].update(item)
        if points is not None:
            record["points"] = points
        record["time"] = store.tick()
    return {"error_code": OK, "timestamp": store.clock, "failure": failure}


def _delete(store, records, category, body, fault):
    failure, rejected = [], _rejected(fault)
    for raw in _data(body):
        infoid = raw.get("infoid") if isinstance(raw, dict) else None
        if not isinstance(infoid, str):
            continue
        if infoid in rejected:
            failure.append(infoid)
            continue
        records[infoid] = {"item": {"infoid": infoid}, "points": [], "time": store.tick(), "deleted": True}
    return {"error_code": OK, "timestamp": store.clock, "failure": failure}


def _receive(store, records, category, body, fault):
    since = _number(body.get("timestamp", 0))
    since = since if since is not None else 0
    data, remove = [], []
    for infoid, record in records.items():
        if record["time"] <= since:
            continue
        if record["deleted"]:
            remove.append(infoid)
        else:
            data.append(dict(record["item"]))
    return {"error_code": OK, "timestamp": store.clock, "data": data, "remove": remove}


def _receive_id(store, records, category, body, fault):
    ids = body.get("infoid") if isinstance(body.get("infoid"), list) else []
    data = []
    for infoid in ids:
        record = records.get(infoid) if isinstance(infoid, str) else None
        if record is not None and not record["deleted"]:
            data.append({"infoid": infoid, "points": list(record["points"])})
    return {"error_code": OK, "data": data}


@route("POST", r"/favorites/add_batch.json")
def add_batch(request):
    return _serve(request, _add)


@route("POST", r"/favorites/update_batch.json")
def update_batch(request):
    return _serve(request, _update)


@route("POST", r"/favorites/delete_batch.json")
def delete_batch(request):
    return _serve(request, _delete)


@route("POST", r"/favorites/receive.json")
def receive(request):
    return _serve(request, _receive)


@route("POST", r"/favorites/receive_id.json")
def receive_id(request):
    return _serve(request, _receive_id)
