"""The reference server's drive route service: the request text is checked exactly,
and the reply is written in the pieces the client needs."""

import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "refserver"))

from services import driveroute  # noqa: E402

KEY = "0123456789abcdef0123456789ABCDEF"
GOOD = ("start_x=-5&start_y=7&goal_x=10&goal_y=11&condition=2&ufodir=16382&dest=%E5%A4%A9+a-b"
        "&reroute=1&eeye_type=1&key=" + KEY + "&vercode=98")


class RequestText(unittest.TestCase):
    def test_the_clients_text_is_read(self):
        v = driveroute.parse_request(GOOD, KEY)
        self.assertEqual(v["start"], (-5, 7))
        self.assertEqual(v["dest"], (10, 11))
        self.assertEqual((v["condition"], v["ufodir"], v["reroute"], v["name"]), (2, 16382, 1, "天 a-b"))
        bare = "start_x=1&start_y=2&goal_x=3&goal_y=4&condition=1&reroute=0&eeye_type=1&key=%s&vercode=98" % KEY
        v = driveroute.parse_request(bare, KEY)
        self.assertEqual((v["ufodir"], v["name"]), (None, None))

    def test_anything_but_the_exact_text_is_refused(self):
        bad = [
            GOOD.replace("%E5", "%e5"),                      # lower-case hex
            GOOD.replace("+a-b", "%20a-b"),                  # a space not as "+"
            GOOD.replace("condition=2", "condition=4"),      # no such route key
            GOOD.replace("ufodir=16382", "ufodir=0"),        # a direction is sent only above 0
            GOOD.replace("&eeye_type=1", ""),
            GOOD.replace("reroute=1", "reroute=2"),
            GOOD.replace(KEY, KEY.lower()),                  # another key
            GOOD.replace("start_x=-5&start_y=7", "start_y=7&start_x=-5"),
            GOOD + "&x=1",
            GOOD.replace("start_x=-5", "start_x=+5"),
            GOOD.replace("%E5%A4%A9", "%E5%A4"),             # not UTF-8
        ]
        for text in bad:
            self.assertIsNone(driveroute.parse_request(text, KEY), text)


class Writing(unittest.TestCase):
    def body(self, mid, total):
        return b"\0\0" + struct.pack("<II", mid, total) + b"\0" * (total - 10)

    def test_first_write_and_pause(self):
        plan = driveroute.write_plan(self.body(1000, 2000), {"pause_ms": 300})
        self.assertGreaterEqual(12 + plan["split"][0], 29)
        self.assertEqual(plan["stall_at"], 1016)
        self.assertIn(1016, plan["split"])
        one_part = driveroute.write_plan(self.body(900, 900), {"pause_ms": 300})
        self.assertNotIn("stall_at", one_part)
        held = driveroute.write_plan(self.body(1000, 2000), {"hold_rest": True})
        self.assertEqual((held["stall_at"], held["stall_hold"]), (1016, True))
        self.assertNotIn("stall_hold", driveroute.write_plan(self.body(900, 900), {"hold_rest": True}))

    def test_drops(self):
        self.assertEqual(driveroute.write_plan(self.body(1000, 2000), {"drop_in_rest": True})["close_at"], 1508)
        self.assertEqual(driveroute.write_plan(self.body(900, 900), {"drop_in_rest": True})["close_at"], 450)
        self.assertEqual(driveroute.write_plan(self.body(900, 900), {"drop_after": -40})["close_at"], -12)


if __name__ == "__main__":
    unittest.main()
