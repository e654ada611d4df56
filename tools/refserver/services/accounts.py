"""The account server and the profile server, over HTTP and HTTPS, with the seed
accounts of the sample city's "content.json" (key "accounts"). Each session keeps its
own accounts; passwords only as salted hashes. The first session of a server started with
a state folder keeps its accounts and tokens (as digests) there across runs (core/state.py).

  GET  /account/checkname?qjcode=N&key=&vercode=98   "true" when N is free, else "false"
  GET  /account/user/receiver?key=&vercode=98        {"qjcode": a new 8-digit number}
  POST /account/receiveCode/TS  platform             a PNG of a new 5-character code
                                                     (core/picturecode.py); the code is kept in
                                                     the journal's channel "picture_codes" as
                                                     "TS CODE", and spent by one sign-up
  POST /account/user/register   platform qjcode password uuid safemail checkid verify
  POST /account/findPwd         platform qjcode
  POST /oauth2/access_token     client_id client_secret grant_type ("password": userid
                                password; "refresh_token": refresh_token)
  POST /users/receive.json      JSON: access_token infotype ("base", "custom", "safemail")
  POST /users/update.json       JSON: access_token infotype ("base" with the profile,
                                "password" oldpwd newpwd, "safemail" oldpwd safemail)

Form bodies must be application/x-www-form-urlencoded, every name once, and end with
key and vercode 98; JSON bodies carry key and vercode. Access tokens live `expires_in`
seconds (7200); one past its life answers 21327, as an unknown one does. A refresh token
is spent when used (the answer carries a new pair); an unknown or spent one answers 21320.
A password login revokes the account's earlier tokens. A revoked access token is
forgotten and answers 21327 on every service, as an expired one does, so that the other
device renews at its next request; its revoked refresh token answers 21321 on every later
renewal (kept as digests, in the state folder too), so that the device learns it was
signed in elsewhere and not that its login expired.

A spent refresh token presented again within the reuse window (seconds; the server
configuration's $REFRESHREUSEWINDOW, 60 when absent, 0 turns it off; a session's own
through the control command "reuse_window") gets the same pair again while that pair's
refresh token has not been used: an answer lost on the way never ends a login. After the
window, or once the successor was used or revoked by a password login, it answers 21320
as any unknown token: it was spent before that login, so only its successor was revoked
(and answers 21321). The pairs kept for it live in memory only, never in the state
folder. A $REFRESHREUSEWINDOW that is no number of seconds, 0 or more, keeps the server
from starting (core/config.py).
Every request is kept in the journal's channel "accounts" as JSON {"path",
"content_type", "form" or "json"}.

Knobs for tests, the control command "service" with code "accounts/PATH" (PATH without
the leading "/", e.g. "accounts/oauth2/access_token") for the next `count` requests:
  {"fault": "drop" | "delay" (delay_ms) | "cut" (at)}
  {"fault": "garbage"}                   a 200 reply that is no JSON
  {"fault": "status", "status": n[, "text": t]}
                                         the reply's HTTP status is n (its body the
                                         text t when given)
  {"fault": "body", "text": t}           the reply is the text t as it stands
  {"fault": "code", "error_code": c, "msg": m[, "account": a]}
                                         the answer is {"error_code": c, "msg": m}
                                         (for account a only, when given); a request
                                         so answered changes nothing (a renewal spends
                                         no refresh token)
  {"fault": "omit", "key": k}            the answer leaves out k
  {"fault": "expires_in", "value": s}    tokens given now live s seconds

Two channels for the control command "hold" keep a renewal (a "refresh_token" grant)
back, so that a test can make another request meet it: "refresh_token" before its token
is looked at, "refresh_token_answer" after the token was spent, with the answer kept back.
While held, a renewal is counted in the journal's "held" of that channel. A third, "users",
keeps a request of the profile server (/users/...) back before its token is looked at.
"""

import hashlib
import hmac
import json
import secrets
import threading
import time
import urllib.parse

from core import config, picturecode
from core.datasets import dataset_file
from core.registry import HttpReply, route

TOKEN_LIFE_S = 7200
REUSE_WINDOW_S = 60
OK = "00000"


def _read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _hash(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 20000)


def _alive(entry, now):
    """An access token's (account, expiry) still in its life; one given 0 s never is."""
    return entry[1] > now


def _digest(token):
    """Tokens are kept only as digests, so that a state file gives no one a login."""
    return hashlib.sha256(str(token).encode("utf-8")).hexdigest()  # a JSON body may send a number


class Accounts:
    """One session's accounts, tokens and picture codes; with a state folder the accounts
    and tokens are also kept there (not the picture codes, drawn for one sign-up)."""

    PART = "accounts"

    def __init__(self, seeds, state=None):
        self.lock = threading.Lock()
        self.state = state
        self.users = {}
        self.reserved = set()
        self.codes = {}
        self.access = {}   # token digest -> (account, expiry)
        self.refresh = {}  # token digest -> account
        # Digests of the refresh tokens a password login revoked: they answer 21321, not as
        # unknown ones.
        self.revoked_refresh = set()
        # Digest of a spent refresh token -> (when, the answer it got). Memory only: the
        # answer holds tokens, which the state folder never does.
        self.spent = {}
        self.next_number = 20150001
        if state:
            state.load(self.PART, self._restore)
        for seed in seeds or []:
            if seed["qjcode"] not in self.users:
                self.add(seed["qjcode"], seed["password"], seed.get("safemail", ""), seed.get("profile"))
        self._saved = self._dump()

    def _dump(self):
        users = {a: dict(u, salt=u["salt"].hex(), hash=u["hash"].hex()) for a, u in self.users.items()}
        # A copy that later changes (a profile edited in place) leave as it is.
        return json.loads(json.dumps({"users": users, "access": {k: list(v) for k, v in self.access.items()},
                                      "refresh": self.refresh, "revoked_refresh": sorted(self.revoked_refresh),
                                      "next_number": self.next_number}))

    def _restore(self, saved):
        """The state of a dump; a malformed one raises and changes nothing. A dump of an
        older server, without the revoked refresh tokens, has none; the revoked access
        tokens an older one kept ("revoked") answer as unknown ones, and are dropped."""
        users = {str(a): dict(u, salt=bytes.fromhex(u["salt"]), hash=bytes.fromhex(u["hash"]))
                 for a, u in saved.get("users", {}).items()}
        access = {str(k): (str(v[0]), float(v[1])) for k, v in saved.get("access", {}).items()}
        refresh = {str(k): str(v) for k, v in saved.get("refresh", {}).items()}
        revoked_refresh = {str(k) for k in saved.get("revoked_refresh", [])}
        next_number = int(saved.get("next_number", 20150001))
        self.users, self.access, self.refresh = users, access, refresh
        self.revoked_refresh = revoked_refresh
        self.next_number = next_number

    def commit(self):
        """Keeps a change (under the lock) in the state folder; when it cannot be written
        the change is undone and the error goes to the request."""
        if self.state is None:
            return
        now = self._dump()
        try:
            self.state.save(self.PART, now)
        except OSError:
            self._restore(self._saved)
            raise
        self._saved = now

    def add(self, account, password, safemail, profile):
        salt = secrets.token_bytes(16)
        self.users[account] = {"salt": salt, "hash": _hash(password, salt), "safemail": safemail,
                               "profile": dict(profile) if profile else None, "timestamp": time.time()}

    def password_ok(self, account, password):
        user = self.users.get(account)
        return user is not None and hmac.compare_digest(user["hash"], _hash(password, user["salt"]))

    def _forget_dead(self):
        # Tokens past their life answer as unknown ones do: they need not be kept.
        now = time.time()
        self.access = {k: v for k, v in self.access.items() if _alive(v, now)}

    def issue(self, account, life):
        self._forget_dead()
        access, refresh = secrets.token_hex(16), secrets.token_hex(16)
        self.access[_digest(access)] = (account, time.time() + life)
        self.refresh[_digest(refresh)] = account
        return {"access_token": access, "refresh_token": refresh, "expires_in": life, "userid": account}

    def revoke(self, account):
        """A password login: the account's earlier access tokens answer as unknown ones
        (21327), so that a device still using one renews; its refresh tokens answer 21321."""
        self._forget_dead()
        self.access = {k: v for k, v in self.access.items() if v[0] != account}
        for key, owner in list(self.refresh.items()):
            if owner == account:
                self.revoked_refresh.add(key)
                del self.refresh[key]

    def refresh_owner(self, token):
        return self.refresh.get(_digest(token))

    def refresh_revoked(self, token):
        return _digest(token) in self.revoked_refresh

    def spend_refresh(self, token, answer, window):
        now = time.time()
        self.spent = {k: v for k, v in self.spent.items() if self._reusable(v, now, window)}
        key = _digest(token)
        del self.refresh[key]
        if window > 0:
            self.spent[key] = (now, answer)

    def _reusable(self, entry, now, window):
        when, answer = entry
        return now - when <= window and _digest(answer["refresh_token"]) in self.refresh

    def answer_again(self, token, window):
        """The answer a spent refresh token got, while it may be given again: within the
        window and while its successor is unused; else None."""
        entry = self.spent.get(_digest(token))
        if entry is None or not self._reusable(entry, time.time(), window):
            return None
        return dict(entry[1])

    def expire(self, token):
        key = _digest(token)
        if key in self.access:
            self.access[key] = (self.access[key][0], 0)

    def token_owner(self, token):
        """(account, None) or (None, error code)."""
        entry = self.access.get(_digest(token))
        if entry is None or not _alive(entry, time.time()):
            return None, "21327"
        return entry[0], None


_sessions_lock = threading.Lock()


def _accounts(context):
    with _sessions_lock:
        state = getattr(context, "accounts", None)
        if state is None:
            data = dataset_file(context, "content.json", "content", _read) or {}
            state = context.accounts = Accounts(data.get("accounts"), getattr(context, "state", None))
        return state


def restart(context, kept):
    """The session's accounts and tokens made anew from their last dump, as a server started
    again on its state folder has them: what it keeps in memory only (the answers a spent
    refresh token may get again, the picture codes drawn, the account numbers handed out
    but not yet signed up) is gone."""
    with _sessions_lock:
        state = getattr(context, "accounts", None)
        if state is None:
            return
        with state.lock:
            kept.save(Accounts.PART, state._dump())
        data = dataset_file(context, "content.json", "content", _read) or {}
        context.accounts = Accounts(data.get("accounts"), kept)
        context.accounts.state = None


def reuse_window(context):
    """Seconds a spent refresh token may be answered again: the session's own when a test
    set it, else the configuration's."""
    own = getattr(context, "reuse_window_s", None)
    if own is not None:
        return float(own)
    configured = config.reuse_window(context.config)  # checked at the server's start
    return REUSE_WINDOW_S if configured is None else configured


def _take(request):
    faults = request.context.faults
    return (faults.take_service("accounts" + request.path) if faults else None) or {}


def _journal(request, kind, value):
    journal = request.context.journal
    if journal is not None:
        journal.add_message("accounts", json.dumps(
            {"path": request.path, "content_type": request.headers.get("Content-Type", ""), kind: value},
            ensure_ascii=False))


def _reply(value, fault, account=None, content_type="application/json"):
    """The answer with the knobs applied."""
    kind = fault.get("fault")
    if kind == "code" and (fault.get("account") in (None, account)):
        value = {"error_code": str(fault.get("error_code", "")), "msg": fault.get("msg", "")}
    elif kind == "omit" and isinstance(value, dict):
        value = {k: v for k, v in value.items() if k != fault.get("key")}
    body = value if isinstance(value, bytes) else json.dumps(value, ensure_ascii=False).encode("utf-8")
    status = 200
    if kind == "garbage":
        body = b"<html>not json"
    elif kind == "body":
        body = str(fault.get("text", "")).encode("utf-8")
    elif kind == "status":
        status = int(fault.get("status", 500))
        if "text" in fault:
            body = str(fault["text"]).encode("utf-8")
    return HttpReply(body, status=status, content_type=content_type, fault=fault)


def _form(request):
    """{name: value} of a well-formed form with the service key, or an error reply."""
    if request.headers.get("Content-Type", "").split(";")[0].strip() != "application/x-www-form-urlencoded":
        return None, HttpReply(b"form expected", status=415, content_type="text/plain")
    try:
        pairs = urllib.parse.parse_qsl(request.body.decode("utf-8"), keep_blank_values=True, strict_parsing=True)
    except (UnicodeDecodeError, ValueError):
        return None, HttpReply(b"bad form", status=400, content_type="text/plain")
    names = [n for n, _ in pairs]
    if len(names) != len(set(names)):
        return None, HttpReply(b"a parameter given twice", status=400, content_type="text/plain")
    form = dict(pairs)
    _journal(request, "form", form)
    if form.get("key") != request.context.service_key or form.get("vercode") != "98":
        return None, HttpReply(b"", status=403, content_type="text/plain")
    return form, None


def _json_body(request):
    try:
        value = json.loads(request.body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return None, HttpReply(b"bad json", status=400, content_type="text/plain")
    if not isinstance(value, dict):
        return None, HttpReply(b"bad json", status=400, content_type="text/plain")
    _journal(request, "json", value)
    if value.get("key") != request.context.service_key or value.get("vercode") != 98:
        return None, HttpReply(b"", status=403, content_type="text/plain")
    return value, None


def _held(request, channel):
    """Keeps the request back while a test holds `channel` (counted under its "held")."""
    faults, journal = request.context.faults, request.context.journal
    if faults is None:
        return
    if journal is not None:
        journal.count(channel, "held")
    faults.wait_while_held(channel, lambda: True)
    if journal is not None:
        journal.count(channel, "held", -1)


def _query_key_ok(request):
    return request.query.get("key") == request.context.service_key and request.query.get("vercode") == "98"


def _error(code, msg):
    return {"error_code": code, "msg": msg}


@route("GET", r"/account/checkname")
def check_name(request):
    fault = _take(request)
    if not _query_key_ok(request):
        return HttpReply(b"", status=403, content_type="text/plain")
    state = _accounts(request.context)
    name = request.query.get("qjcode", "")
    with state.lock:
        free = bool(name) and name not in state.users and name not in state.reserved
    return _reply(b"true" if free else b"false", fault, content_type="text/plain")


@route("GET", r"/account/user/receiver")
def new_number(request):
    fault = _take(request)
    if not _query_key_ok(request):
        return HttpReply(b"", status=403, content_type="text/plain")
    state = _accounts(request.context)
    with state.lock:
        while str(state.next_number) in state.users or str(state.next_number) in state.reserved:
            state.next_number += 1
        number = state.next_number
        state.reserved.add(str(number))
        state.next_number += 1
    return _reply({"qjcode": number}, fault)


@route("POST", r"/account/receiveCode/(\d{1,20})")
def picture_code(request):
    fault = _take(request)
    form, bad = _form(request)
    if bad:
        return bad
    stamp = request.match.group(1)
    code = picturecode.new_code()
    state = _accounts(request.context)
    with state.lock:
        state.codes[stamp] = code
    if request.context.journal is not None:
        request.context.journal.add_message("picture_codes", "%s %s" % (stamp, code))
    return _reply(picturecode.picture(code), fault, content_type="image/png")


@route("POST", r"/account/user/register")
def register(request):
    fault = _take(request)
    form, bad = _form(request)
    if bad:
        return bad
    state = _accounts(request.context)
    account, password = form.get("qjcode", ""), form.get("password", "")
    with state.lock:
        expected = state.codes.pop(form.get("checkid", ""), None)
        if expected is None or expected.lower() != form.get("verify", "").lower():
            answer = _error("21310", "验证码错误")
        elif not (len(account) == 8 and account.isdigit()) or account in state.users:
            answer = _error("21311", "帐号不可用")
        elif len(password) < 6:
            answer = _error("21312", "密码太短")
        else:
            state.add(account, password, form.get("safemail", ""), None)
            state.reserved.discard(account)
            state.commit()
            answer = _error(OK, "注册成功")
    return _reply(answer, fault, account)


@route("POST", r"/account/findPwd")
def find_password(request):
    fault = _take(request)
    form, bad = _form(request)
    if bad:
        return bad
    state = _accounts(request.context)
    account = form.get("qjcode", "")
    with state.lock:
        known = account in state.users
    answer = _error(OK, "密码已发送到安全邮箱") if known else _error("21304", "帐号不存在")
    return _reply(answer, fault, account)


@route("POST", r"/oauth2/access_token")
def access_token(request):
    fault = _take(request)
    form, bad = _form(request)
    if bad:
        return bad
    values = request.context.config
    life = int(fault.get("value", TOKEN_LIFE_S)) if fault.get("fault") == "expires_in" else TOKEN_LIFE_S
    state = _accounts(request.context)
    account = form.get("userid")
    if (form.get("client_id") != values.get("$OAUTHCLIENTID") or
            form.get("client_secret") != values.get("$OAUTHCLIENTSECRET")):
        return _reply(_error("21301", "客户端未授权"), fault, account)
    grant = form.get("grant_type")
    renewal = grant == "refresh_token"
    if renewal:
        _held(request, "refresh_token")
    with state.lock:
        if grant == "password":
            if not state.password_ok(account or "", form.get("password", "")):
                answer = _error("21302", "用户名或密码错误")
            else:
                state.revoke(account)
                answer = state.issue(account, life)
                state.commit()
        elif grant == "refresh_token":
            token = form.get("refresh_token", "")
            window = reuse_window(request.context)
            account = state.refresh_owner(token)
            again = None if account else state.answer_again(token, window)
            if again:
                account = again["userid"]
            if account is None and state.refresh_revoked(token):
                answer = _error("21321", "帐号已在其他设备上登录")
            elif account is None:
                answer = _error("21320", "请重新登录")
            elif fault.get("fault") == "code" and fault.get("account") in (None, account):
                answer = {}  # the knob's code answers; a refused renewal spends no token
            elif again:
                answer = again
            else:
                answer = state.issue(account, life)
                state.spend_refresh(token, answer, window)
                state.commit()
        else:
            answer = _error("21303", "不支持的授权方式")
    if renewal:
        _held(request, "refresh_token_answer")
    return _reply(answer, fault, account)


def _profile_of(user):
    return dict(user["profile"]) if user["profile"] else None


def _with_token(request, serve):
    """The answer of serve(state, user, account, body) for the owner of the request's
    access token, under the state's lock; the token's error otherwise."""
    fault = _take(request)
    body, bad = _json_body(request)
    if bad:
        return bad
    _held(request, "users")
    state = _accounts(request.context)
    with state.lock:
        account, code = state.token_owner(body.get("access_token", ""))
        if account is None:
            return _reply(_error(code, "请重新授权"), fault)
        if fault.get("fault") == "code" and fault.get("account") in (None, account):
            answer = {}  # the knob's code answers; a refused request changes nothing
        else:
            answer = serve(state, state.users[account], account, body)
    return _reply(answer, fault, account)


def _receive(state, user, account, body):
    kind = body.get("infotype")
    answer = {"error_code": OK, "timestamp": user["timestamp"]}
    if kind == "safemail":
        answer["safemail"] = user["safemail"]
    elif kind == "base":
        profile = _profile_of(user)
        if profile is not None:
            answer["base"] = [profile]
    elif kind != "custom":
        answer = _error("21305", "未知的信息类型")
    return answer


def _update(state, user, account, body):
    kind = body.get("infotype")
    answer = _error(OK, "修改成功")
    if kind in ("password", "safemail"):
        if not state.password_ok(account, str(body.get("oldpwd", ""))):
            return _error("21306", "原密码错误")
        if kind == "password":
            state.add(account, str(body.get("newpwd", "")), user["safemail"], user["profile"])
        else:
            user["safemail"] = str(body.get("safemail", ""))
    elif kind == "base":
        profile = user["profile"] or {}
        for name in ("nickname", "residence", "sex", "birthday", "mobile", "qq", "sina"):
            if name in body:
                profile[name] = str(body[name])
        user["profile"] = profile
    elif kind != "custom":
        return _error("21305", "未知的信息类型")
    user = state.users[account]
    user["timestamp"] = time.time()
    answer["timestamp"] = user["timestamp"]
    state.commit()
    return answer


@route("POST", r"/users/receive.json")
def receive(request):
    return _with_token(request, _receive)


@route("POST", r"/users/update.json")
def update(request):
    return _with_token(request, _update)
