"""The content services' data of the sample city: pushed messages, notices, the staff's
answer to a user's feedback, advertisements with their pictures, the recommended apps
with their icons, and the makers' contact values. The pictures are drawn by the screens'
picture generator (resources/screens/pictures/promo.py).

write(out) puts DIR/content.json and the pictures under DIR/content/ (ads/*.png at the
phone's screen size below the status bar, ads/*-tall.png for the tall screen,
icons/*.png). Everything is fixed: the same files on every run.
"""

import colorsys
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "screens"))

import accounts  # noqa: E402
from pictures.promo import advert, app_icon, png_bytes  # noqa: E402

# Send times of the messages, seconds since 1970 with a fraction, as the server keeps them.
MESSAGE_TIMES = [1765000000.25, 1765003600.5, 1765007200.75]
# Pictures of a full screen below the status bar, in points (drawn at two pixels a point).
SCREEN_POINTS = (320, 460)
TALL_SCREEN_POINTS = (320, 548)
TALL_SUFFIX = "-tall"
ICON_POINTS = 57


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
        # Addresses of the server's own store pages, completed with its address when served.
        {"title": "停车助手", "url": "appstore/apps/1003", "package": "cn.pellox.park",
         "description": "到达前查看附近停车场的空车位。", "code": 7, "level": 2, "tip_frequency": 24},
        {"title": "推荐应用", "url": "appstore/apps/1001", "package": "cn.pellox.bus",
         "description": "公交到站提醒。", "code": 8, "level": 28, "tip_frequency": 0},
        {"title": "不显示的通知", "url": "", "package": "", "description": "", "code": 9, "level": 0,
         "tip_frequency": 0},
    ]


def _staff_answer():
    """What the staff answers to each feedback ("%s" is the user's text, shortened)."""
    return "您好，您反馈的“%s”我们已收到，会尽快核实处理，感谢您的支持！"


def _ads():
    names = ["春季自驾游", "加油优惠", "停车场导航"]
    return [{"id": "ad%d" % (i + 1), "name": n, "show_time": 3000 + 500 * i, "icon": "content/ads/ad%d.png" % (i + 1)}
            for i, n in enumerate(names)]


# The recommended apps: name, slogan, the character on the icon, maker.
APPS = [
    ("峦汐公交", "公交到站 实时可查", "公", 0), ("地铁通", "全国地铁线路图", "铁", 1),
    ("停车助手", "附近停车场空位一目了然", "停", 0), ("加油宝", "沿途油价比一比", "油", 2),
    ("违章早知道", "违章记录随时查", "违", 1), ("天气通", "出行天气 提前知道", "天", 2),
    ("美食地图", "身边好吃的都在这里", "食", 1), ("酒店快订", "到店前一键预订", "宿", 2),
    ("景点导览", "语音讲解每一处景点", "景", 0), ("打车快", "一键叫车 就近接驾", "的", 2),
    ("骑行记录", "记录每一次骑行路线", "骑", 1), ("高速路况", "收费站拥堵提前看", "速", 0),
    ("火车时刻", "车次时刻 余票查询", "票", 2), ("航班动态", "航班起降实时提醒", "航", 1),
    ("安心代驾", "酒后代驾 安全到家", "驾", 2), ("洗车汇", "附近洗车店 在线预约", "洗", 1),
    ("充电桩地图", "电动车充电站一网打尽", "电", 0), ("拼车上下班", "同路拼车 省钱环保", "拼", 2),
    ("租车宝", "异地租车 随取随还", "租", 1), ("养车日历", "保养提醒 养车不操心", "养", 2),
    ("驾考宝典", "科目一到科目四 一次过", "考", 1), ("行车记录仪", "手机变身行车记录仪", "录", 0),
    ("自驾路书", "分享你的自驾旅程", "书", 2), ("公交卡充值", "公交卡余额 手机充值", "卡", 1),
    ("周边游", "周末去哪儿 看这里", "游", 2), ("洗手间地图", "最近的公共洗手间", "厕", 1),
    ("ETC快办", "高速通行卡 在线办理", "E", 0), ("限行提醒", "尾号限行 每天提醒", "限", 2),
    ("车友圈", "车友交流 路况分享", "友", 1), ("导航语音包", "换个声音 导航更有趣", "声", 0),
]
MAKERS = ["峦汐位置服务", "城市数据", "出行工坊"]


def app_colour(n):
    """The icon colour of app n (from 1): hues spread round the wheel, neighbours apart."""
    hue = ((n - 1) * 11 % len(APPS)) / len(APPS)
    # Light hues (yellow, green) darker, so that the white character reads on every one.
    value = 0.86 - 0.16 * max(0.0, 1.0 - abs(hue - 0.22) / 0.14)
    return tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.78, value))


def _apps():
    apps = []
    for i, (name, slogan, _, maker) in enumerate(APPS):
        n = i + 1
        apps.append({
            "id": 1000 + n, "size": round(1.5 + 0.37 * n, 2), "name": name, "slogan": slogan,
            "icon": "icons/app%d.png" % n, "version": "1.%d.%d" % (n % 4, n % 7), "developer": MAKERS[maker],
            "download": "apps/%d" % (1000 + n),
        })
    return apps


def _contact():
    return {"weixin": "pellox_daohang", "qq": "27182818", "sina_weibo": "峦汐导航官方",
            "tencent_weibo": "峦汐导航官方", "commercial_qq": "14142135", "email": "bd@pellox.example",
            "sina_weibo_id": "1414213562", "tencent_weibo_id": "pellox_daohang"}


def build():
    return {"messages": _messages(), "notices": _notices(), "staff_answer": _staff_answer(), "ads": _ads(),
            "apps": _apps(), "contact": _contact(), "store_switch": "false", "accounts": accounts.seed()}


def tall_name(relative):
    """The tall screen's picture beside a picture ("ads/ad1.png" -> "ads/ad1-tall.png")."""
    stem, ext = os.path.splitext(relative)
    return stem + TALL_SUFFIX + ext


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def write(out):
    data = build()
    for sub in ("ads", "icons"):
        os.makedirs(os.path.join(out, "content", sub), exist_ok=True)
    for i, ad in enumerate(data["ads"]):
        path = os.path.join(out, ad["icon"])
        _write(path, png_bytes(advert(i), *SCREEN_POINTS))
        _write(tall_name(path), png_bytes(advert(i), *TALL_SCREEN_POINTS))
    for i, app in enumerate(data["apps"]):
        glyph = APPS[i][2]
        _write(os.path.join(out, "content", app["icon"]), png_bytes(app_icon(app_colour(i + 1), glyph), ICON_POINTS,
                                                                     ICON_POINTS))
    tmp = os.path.join(out, "content.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(tmp, os.path.join(out, "content.json"))
