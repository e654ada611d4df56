"""The content services' data of the sample city: pushed messages, notices, staff
replies to feedback (the newest message and reply only after a push of their code; the
replies dated by the server near its own day),
advertisements with their pictures, the recommended apps with
their icons, and the makers' contact values.

write(out) puts DIR/content.json and the pictures under DIR/content/ (ads/*.png,
icons/*.png). Everything is fixed: the same files on every run.
"""

import json
import math
import os
import struct
import zlib

import accounts

# Send times of the messages, seconds since 1970 with a fraction, as the server keeps them.
MESSAGE_TIMES = [1765000000.25, 1765003600.5, 1765007200.75]


def _png(width, height, colour, stripe):
    """A small RGB picture: one colour with a band of another across its middle."""
    return _encode(width, height, lambda x, y: stripe if height // 3 <= y < 2 * height // 3 else colour)


def _icon_png(size, colour):
    """An app icon: a rounded square of the colour, darker towards the bottom, with a
    white ring and a dot of the colour in the middle; edges smoothed by 2 x 2 samples."""
    radius, middle = size * 0.2, size / 2

    def sample(x, y):
        cx = min(max(x, radius), size - radius)
        cy = min(max(y, radius), size - radius)
        if (x - cx) ** 2 + (y - cy) ** 2 > radius ** 2:
            return (255, 255, 255)
        d = math.hypot(x - middle, y - middle)
        if size * 0.18 <= d <= size * 0.3:
            return (255, 255, 255)
        shade = 1.0 - 0.3 * y / size
        return tuple(c * shade for c in colour)

    def pixel(x, y):
        samples = [sample(x + dx, y + dy) for dx in (0.25, 0.75) for dy in (0.25, 0.75)]
        return tuple(int(sum(s[i] for s in samples) / 4 + 0.5) for i in range(3))

    return _encode(size, size, pixel)


def _encode(width, height, pixel):
    rows = [b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)]
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def _messages():
    titles = ["城西环路今晚施工", "新版路况服务上线", "春节出行提示"]
    bodies = [
        "<html><body><h1>城西环路今晚施工</h1><p>22:00 起封闭两条车道，请绕行。</p></body></html>",
        "<html><body><p>实时路况每 <b>2 分钟</b>更新一次。</p></body></html>",
        "<html><body><p>节日期间高速免费，注意\"错峰\"出行。</p></body></html>",
    ]
    # The newest is what a push announces: the server holds it back until then.
    return [{"title": t, "send_time": s, "context": b, "pushed": i == 2}
            for i, (t, s, b) in enumerate(zip(titles, MESSAGE_TIMES, bodies))]


def _notices():
    return [
        # Applications only: the version service reports no newer version of this one.
        {"title": "停车助手", "url": "http://127.0.0.1/appstore/apps/1", "package": "cn.pellox.park",
         "description": "到达前查看附近停车场的空车位。", "code": 7, "level": 2, "tip_frequency": 24},
        {"title": "推荐应用", "url": "http://127.0.0.1/appstore/apps/2", "package": "cn.pellox.bus",
         "description": "公交到站提醒。", "code": 8, "level": 28, "tip_frequency": 0},
        {"title": "不显示的通知", "url": "", "package": "", "description": "", "code": 9, "level": 0,
         "tip_frequency": 0},
    ]


def _staff_replies():
    """Dated by the server on its own clock: the first a day before it began (to the half
    second), the pushed one when its push comes."""
    return [
        {"context": "您好，感谢您的反馈，我们已记录该路段。", "self": 0, "ago": 86400 - 0.5},
        {"context": "该问题已在新版本中修复，请更新。", "self": 0, "pushed": True},
    ]


def _ads():
    names = ["春季自驾游", "加油优惠", "停车场导航"]
    return [{"id": "ad%d" % (i + 1), "name": n, "show_time": 3000 + 500 * i, "icon": "content/ads/ad%d.png" % (i + 1)}
            for i, n in enumerate(names)]


DEAD_ICON_APP = 3


def _apps():
    words = ["公交", "地铁", "打车", "停车", "加油", "天气", "违章", "美食", "酒店", "景点"]
    makers = ["佩洛克斯", "城市数据", "出行工坊"]
    apps = []
    for i in range(30):
        n = i + 1
        apps.append({
            "id": 1000 + n, "size": round(1.5 + 0.37 * n, 2), "name": "%s助手%d" % (words[i % 10], n),
            "slogan": "%s信息一手掌握" % words[i % 10],
            # One icon address where no picture is, for the lists' empty icon.
            "icon": "icons/app%d.png" % n if n != DEAD_ICON_APP else "icons/gone-app%d.png" % n,
            "version": "1.%d.%d" % (n % 4, n % 7), "developer": makers[i % 3], "download": "apps/%d" % (1000 + n),
        })
    return apps


def _contact():
    return {"weixin": "pellox_daohang", "qq": "27182818", "sina_weibo": "峦汐导航官方",
            "tencent_weibo": "峦汐导航官方", "commercial_qq": "14142135", "email": "bd@pellox.example",
            "sina_weibo_id": "1414213562", "tencent_weibo_id": "pellox_daohang"}


def build():
    return {"messages": _messages(), "notices": _notices(), "staff_replies": _staff_replies(), "ads": _ads(),
            "apps": _apps(), "contact": _contact(), "store_switch": "false", "accounts": accounts.seed()}


def write(out):
    data = build()
    for sub in ("ads", "icons"):
        os.makedirs(os.path.join(out, "content", sub), exist_ok=True)
    colours = [(200, 40, 40), (40, 160, 60), (40, 80, 200)]
    for i, ad in enumerate(data["ads"]):
        with open(os.path.join(out, ad["icon"]), "wb") as f:
            f.write(_png(160, 240, colours[i % 3], (250, 250, 250)))
    for app in data["apps"]:
        n = app["id"] - 1000
        if n == DEAD_ICON_APP:
            continue
        with open(os.path.join(out, "content", app["icon"]), "wb") as f:
            f.write(_icon_png(114, ((n * 37) % 200 + 40, (n * 91) % 200 + 40, (n * 53) % 200 + 40)))
    tmp = os.path.join(out, "content.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(tmp, os.path.join(out, "content.json"))
