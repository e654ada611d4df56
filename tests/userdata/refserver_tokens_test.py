"""The reference server's answers to a renewal, and to a device whose account was signed in
elsewhere: after a password login, the other device's access token answers as an invalid
one (21327) on every service, so that it renews, and its refresh token answers 21321, so
that it tells the user it was signed in elsewhere; an unknown or spent refresh token
answers 21320, except a spent one presented again within the reuse window while its
successor is unused, which gets that pair again. The revoked tokens outlive a restart on a
state folder, and a reuse window that is no number of seconds keeps the server from
starting."""

import json
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import unittest

from refserver_state_test import FIXTURE, Server, fixture

SEED, SEED_PASSWORD = "20140001", "xiaoyu2014"


def code(answer):
    return answer.get("error_code")


def revoked(server):
    """The refresh token of device A, then device B logs in with the password."""
    a = server.login(SEED, SEED_PASSWORD)
    server.login(SEED, SEED_PASSWORD)
    return a["refresh_token"], "21321"


def unknown(server):
    return secrets.token_hex(16), "21320"


def spent_successor_used(server):
    a = server.login(SEED, SEED_PASSWORD)
    b = server.renew(a["refresh_token"])
    server.renew(b["refresh_token"])
    return a["refresh_token"], "21320"


def spent_without_window(server):
    assert server.command(cmd="reuse_window", seconds=0)["ok"]
    a = server.login(SEED, SEED_PASSWORD)
    server.renew(a["refresh_token"])
    return a["refresh_token"], "21320"


def spent_successor_revoked(server):
    # The spent token was never revoked itself: it answers as any spent one.
    a = server.login(SEED, SEED_PASSWORD)
    server.renew(a["refresh_token"])
    server.login(SEED, SEED_PASSWORD)
    return a["refresh_token"], "21320"


def spent_within_window(server):
    a = server.login(SEED, SEED_PASSWORD)
    b = server.renew(a["refresh_token"])
    return a["refresh_token"], b


class Renewals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="refserver-tokens-")
        cls.server = Server(os.path.join(cls.root, "server"), None)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def tearDown(self):
        self.server.command(cmd="clear")

    def test_each_refresh_token_is_answered_by_why_it_no_longer_renews(self):
        cases = [
            ("revoked by a password login elsewhere", revoked),
            ("unknown", unknown),
            ("spent, its successor used", spent_successor_used),
            ("spent, no reuse window", spent_without_window),
            ("spent, its successor revoked by a password login", spent_successor_revoked),
            ("spent, within the reuse window", spent_within_window),
        ]
        for what, make in cases:
            with self.subTest(what):
                token, expected = make(self.server)
                for _ in range(2):  # asked again, it answers alike
                    answer = self.server.renew(token)
                    if isinstance(expected, dict):
                        self.assertEqual(expected, answer)
                    else:
                        self.assertEqual(expected, code(answer), answer)
                self.server.command(cmd="clear")

    def test_a_revoked_access_token_answers_as_an_invalid_one_on_every_service(self):
        # Device A is left running while device B logs in with the password: whatever A asks
        # next tells it to renew (21327), and the renewal tells it that it was signed in
        # elsewhere (21321). Alike whether A's access token was live or already past its life.
        requests = [
            ("/users/receive.json", {"infotype": "safemail"}),
            ("/users/update.json", {"infotype": "base", "nickname": "A"}),
            ("/favorites/add_batch.json", {"category": "marker", "data": []}),
            ("/favorites/update_batch.json", {"category": "marker", "data": []}),
            ("/favorites/delete_batch.json", {"category": "marker", "data": []}),
            ("/favorites/receive.json", {"category": "marker", "timestamp": "0"}),
            ("/favorites/receive_id.json", {"category": "track", "infoid": []}),
        ]
        for life in ("live", "past its life"):
            with self.subTest(life):
                if life != "live":
                    assert self.server.command(cmd="service", code="accounts/oauth2/access_token",
                                               fault="expires_in", value=0)["ok"]
                a = self.server.login(SEED, SEED_PASSWORD)
                self.server.login(SEED, SEED_PASSWORD)
                for path, body in requests:
                    answer = self.server.post_json(path, body=dict(body, access_token=a["access_token"]))
                    self.assertEqual("21327", code(answer), (path, answer))
                for _ in range(2):
                    self.assertEqual("21321", code(self.server.renew(a["refresh_token"])))
                self.server.command(cmd="clear")

    def test_the_user_data_knob_still_answers_a_sign_in_elsewhere_directly(self):
        a = self.server.login(SEED, SEED_PASSWORD)
        assert self.server.command(cmd="service", code="accounts/favorites/receive.json", fault="elsewhere")["ok"]
        body = {"access_token": a["access_token"], "category": "marker", "timestamp": "0"}
        self.assertEqual("21321", code(self.server.post_json("/favorites/receive.json", body=body)))
        self.assertEqual("21327", code(self.server.post_json("/favorites/receive.json", body=body)))
        self.assertEqual("21321", code(self.server.renew(a["refresh_token"])))


class RevokedAcrossRestarts(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="refserver-tokens-")
        self.state = os.path.join(self.root, "state")
        self.server = None

    def tearDown(self):
        if self.server:
            self.server.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def restart(self):
        if self.server:
            self.server.stop()
        self.server = Server(os.path.join(self.root, "server"), self.state)
        return self.server

    def test_a_revoked_refresh_token_still_answers_21321_after_a_restart(self):
        server = self.restart()
        token, _ = revoked(server)
        spent = server.login(SEED, SEED_PASSWORD)["refresh_token"]
        server.renew(spent)
        with open(os.path.join(self.state, "accounts.json"), encoding="utf-8") as f:
            self.assertNotIn(token, f.read())
        server = self.restart()
        self.assertEqual("21321", code(server.renew(token)))
        # The pairs of the reuse window live in memory only.
        self.assertEqual("21320", code(server.renew(spent)))

    def test_the_dump_of_an_older_server_without_revoked_refresh_tokens_restores(self):
        server = self.restart()
        token, _ = revoked(server)
        kept = server.login("20140003", "qing he 3")
        path = os.path.join(self.state, "accounts.json")
        server.stop()
        self.server = None
        with open(path, encoding="utf-8") as f:
            dump = json.load(f)
        del dump["revoked_refresh"]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(dump, f)
        server = self.restart()
        self.assertEqual([], [n for n in os.listdir(self.state) if ".damaged-" in n])
        # What it kept is there; what it never kept answers as unknown.
        self.assertEqual("20140003", server.renew(kept["refresh_token"]).get("userid"))
        self.assertEqual("21320", code(server.renew(token)))


class ReuseWindowConfiguration(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="refserver-tokens-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_a_window_that_is_no_number_of_seconds_keeps_the_server_from_starting(self):
        for value in ("abc", "-5", "nan", "inf", "60s"):
            with self.subTest(value):
                folder = os.path.join(self.root, "bad")
                run = subprocess.run([sys.executable, FIXTURE, "start", "--dir", folder,
                                      "--config-value", "$REFRESHREUSEWINDOW=" + value],
                                     capture_output=True, text=True, timeout=60)
                if run.returncode == 0:
                    fixture("stop", folder)
                self.assertNotEqual(0, run.returncode)
                self.assertIn("$REFRESHREUSEWINDOW must be a number of seconds, 0 or more, not %r" % value,
                              run.stderr)
                self.assertFalse(os.path.exists(os.path.join(folder, "ports.json")))

    def test_a_window_of_0_from_the_configuration_turns_it_off(self):
        server = Server(os.path.join(self.root, "server"), None, "--config-value", "$REFRESHREUSEWINDOW=0")
        try:
            a = server.login(SEED, SEED_PASSWORD)
            self.assertIn("userid", server.renew(a["refresh_token"]))
            self.assertEqual("21320", code(server.renew(a["refresh_token"])))
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
