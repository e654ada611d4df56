"""The reference server started on a state folder, as scripts/app starts it: an account
signed up (with the code of its picture) and its favourites are there for the next server
on the same folder, which logs it in and renews its tokens; the folder holds no password
or token; a damaged file is moved aside; and the sessions tests open stay empty."""

import io
import json
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "..", "tools", "refserver", "fixture.py")

PASSWORD = "state&run=1"


def fixture(action, folder, *options):
    """The server started or stopped as scripts/app does it."""
    subprocess.run([sys.executable, FIXTURE, action, "--dir", folder, *options], check=True, timeout=60)


class Server:
    """One start of the server on the folder, with its keys, ports and control line."""

    def __init__(self, folder, state, *options):
        self.folder = folder
        fixture("start", folder, *(["--state", state] if state else []), *options)
        with open(os.path.join(folder, "ports.json")) as f:
            self.ports = json.load(f)
        with open(os.path.join(folder, "server.cfg")) as f:
            self.keys = dict(line.rstrip("\n").split(",", 1) for line in f if "," in line)
        self.control = socket.create_connection(("127.0.0.1", self.ports["control"]), timeout=30)
        self.lines = self.control.makefile("rwb")

    def stop(self):
        self.lines.close()
        self.control.close()
        fixture("stop", self.folder)

    def command(self, **cmd):
        self.lines.write(json.dumps(cmd).encode("utf-8") + b"\n")
        self.lines.flush()
        return json.loads(self.lines.readline())

    def post(self, path, form=None, body=None, port=None):
        """(status, reply bytes) of a form (with the service key) or a JSON body."""
        if form is not None:
            data = urllib.parse.urlencode(dict(form, key=self.keys["$SERVICEKEY"], vercode="98")).encode("utf-8")
            kind = "application/x-www-form-urlencoded"
        else:
            data = json.dumps(dict(body, key=self.keys["$SERVICEKEY"], vercode=98)).encode("utf-8")
            kind = "application/json"
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (port or self.ports["http"], path), data=data,
                                         headers={"Content-Type": kind}, method="POST")
        try:
            with urllib.request.urlopen(request, timeout=30) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()

    def post_json(self, path, **kw):
        status, data = self.post(path, **kw)
        assert status == 200, (path, status, data)
        return json.loads(data)

    def login(self, account, password, port=None):
        return self.post_json("/oauth2/access_token", port=port, form={
            "client_id": self.keys["$OAUTHCLIENTID"], "client_secret": self.keys["$OAUTHCLIENTSECRET"],
            "grant_type": "password", "userid": account, "password": password})

    def renew(self, refresh_token):
        return self.post_json("/oauth2/access_token", form={
            "client_id": self.keys["$OAUTHCLIENTID"], "client_secret": self.keys["$OAUTHCLIENTSECRET"],
            "grant_type": "refresh_token", "refresh_token": refresh_token})

    def sign_up(self, test):
        """A new account signed up as the form does, with the code of the picture drawn."""
        stamp = str(int(time.time()))
        status, png = self.post("/account/receiveCode/" + stamp, form={"platform": "mobile"})
        test.assertEqual(200, status)
        test.assertEqual((70, 35), Image.open(io.BytesIO(png)).size)
        drawn = self.command(cmd="received", channel="picture_codes")["messages"]
        code = [m.split(" ", 1)[1] for m in drawn if m.startswith(stamp + " ")][-1]
        test.assertEqual(5, len(code))
        with urllib.request.urlopen("http://127.0.0.1:%d/account/user/receiver?%s" % (
                self.ports["http"], urllib.parse.urlencode({"key": self.keys["$SERVICEKEY"], "vercode": "98"})),
                timeout=30) as reply:
            account = str(json.loads(reply.read())["qjcode"])
        answer = self.post_json("/account/user/register", form={
            "platform": "mobile", "qjcode": account, "password": PASSWORD, "uuid": "", "safemail": "",
            "checkid": stamp, "verify": code.lower()})
        test.assertEqual("00000", answer["error_code"], answer)
        return account


class StateFolder(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="refserver-state-")
        self.state = os.path.join(self.root, "state")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self, state=True):
        server = Server(os.path.join(self.root, "server"), self.state if state else None)
        self.servers.append(server)
        return server

    def restart(self, server, state=True):
        server.stop()
        self.servers.remove(server)
        return self.start(state)

    def test_an_account_and_its_favourites_outlive_the_server(self):
        first = self.start()
        account = first.sign_up(self)
        tokens = first.login(account, PASSWORD)
        mark = {"infoid": "mark-1", "name": "路口的面包店", "loc": "367777468,1072000000", "time": "1765000800"}
        added = first.post_json("/favorites/add_batch.json",
                                body={"access_token": tokens["access_token"], "category": "marker", "data": [mark]})
        self.assertEqual("00000", added["error_code"])

        second = self.restart(first)
        # The client still holds the first run's tokens: its renewal works, and so does
        # a login with the password.
        renewed = second.renew(tokens["refresh_token"])
        self.assertEqual(account, renewed.get("userid"), renewed)
        kept = second.post_json("/favorites/receive.json", body={
            "access_token": renewed["access_token"], "category": "marker", "timestamp": "0"})
        self.assertEqual(["路口的面包店"], [m["name"] for m in kept["data"]])
        self.assertEqual(account, second.login(account, PASSWORD).get("userid"))
        self.assertEqual("21302", second.login(account, "not" + PASSWORD)["error_code"])
        # The seed accounts are there as always, and a spent refresh token stays spent.
        self.assertIn("userid", second.login("20140001", "xiaoyu2014"))
        self.assertEqual("21320", second.renew(tokens["refresh_token"])["error_code"])

        # The sessions that tests open, and a server without the folder, start empty.
        session = second.command(cmd="session")
        self.assertEqual("21302", second.login(account, PASSWORD, port=session["ports"]["http"])["error_code"])
        bare = self.restart(second, state=False)
        self.assertEqual("21302", bare.login(account, PASSWORD)["error_code"])

    def test_the_folder_holds_no_password_or_token_and_is_the_users_own(self):
        server = self.start()
        account = server.sign_up(self)
        tokens = server.login(account, PASSWORD)
        server.stop()
        self.servers.remove(server)
        self.assertEqual(0o700, stat.S_IMODE(os.stat(self.state).st_mode))
        names = sorted(os.listdir(self.state))
        self.assertEqual(["accounts.json"], names)
        for name in names:
            path = os.path.join(self.state, name)
            self.assertEqual(0o600, stat.S_IMODE(os.stat(path).st_mode), name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertIn(account, text)
            for secret in (PASSWORD, tokens["access_token"], tokens["refresh_token"]):
                self.assertNotIn(secret, text)

    def test_a_damaged_file_is_moved_aside_and_the_server_starts(self):
        server = self.start()
        account = server.sign_up(self)
        server.stop()
        self.servers.remove(server)
        path = os.path.join(self.state, "accounts.json")
        damaged = [
            ("cut short", '{"users": {"'),
            ("not an object", "[1, 2]"),
            ("a user without a salt", '{"users": {"%s": {"hash": "00"}}}' % account),
        ]
        for number, (what, text) in enumerate(damaged, 1):
            with self.subTest(what):
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                server = self.start()
                self.assertIn("userid", server.login("20140001", "xiaoyu2014"))
                self.assertEqual("21302", server.login(account, PASSWORD)["error_code"])
                aside = [n for n in os.listdir(self.state) if n.startswith("accounts.json.damaged-")]
                self.assertEqual(number, len(aside))
                kept = []
                for name in aside:
                    with open(os.path.join(self.state, name), encoding="utf-8") as f:
                        kept.append(f.read())
                self.assertIn(text, kept)
                server.stop()
                self.servers.remove(server)
                os.remove(path)  # written afresh by the login


if __name__ == "__main__":
    unittest.main()
