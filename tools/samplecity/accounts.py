"""Seed accounts of the reference account server: 8-digit numbers, passwords, Chinese
nicknames and residences of the region table, written into content.json under
"accounts". The server keeps only salted hashes of the passwords."""

import codetables

# Residences are names of the region table.
_REGIONS = [codetables.MUNICIPALITY, "清河市", "永安市"]


def seed():
    return [
        {"qjcode": "20140001", "password": "xiaoyu2014", "safemail": "xiaoyu@pellox.example",
         "profile": {"nickname": "林晓雨", "residence": _REGIONS[0], "sex": "女", "birthday": "1988-06-12",
                     "mobile": "13800000001", "qq": "10001", "sina": "晓雨的微博"}},
        {"qjcode": "20140002", "password": "dashan&2014=ok", "safemail": "dashan@pellox.example",
         "profile": {"nickname": "王大山", "residence": _REGIONS[1], "sex": "男", "birthday": "1975-01-30",
                     "mobile": "13900000002", "qq": "10002", "sina": ""}},
        # No profile yet: the client fills in its defaults.
        {"qjcode": "20140003", "password": "qing he 3", "safemail": "", "profile": None},
    ]
