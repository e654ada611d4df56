"""The pinyin of the characters the sample city's place and road names use, the initials
of a name ("新街博物馆" -> "xjbwg"), and the one rule by which the name, around and road
searches match a keyword to a name and its initials, as real ones do.

A character of several readings has the one these names use (长乐 changle, 朝晖 zhaohui,
大厦 dasha, 银行 yinhang). Letters and digits stand for themselves, full-width ones as
their plain forms; other signs leave nothing. A name with a character not in the table
is an error, so that a new name is never searched by wrong initials."""

_READINGS = {
    "an": "安", "bai": "白百", "ban": "板办", "bei": "北", "bi": "碧", "bian": "便", "bin": "宾", "bo": "博",
    "bu": "部", "cai": "菜", "can": "餐", "cao": "草", "ce": "厕", "ceng": "层", "cha": "茶",
    "chang": "昌场常长", "chao": "超", "che": "车", "chen": "辰晨", "cheng": "城承", "chi": "吃", "chong": "崇",
    "chu": "出处", "chun": "春", "cui": "翠", "cun": "村", "da": "大", "dai": "待", "dao": "道岛", "de": "德",
    "di": "地第", "dian": "点靛电店", "dong": "东", "du": "度", "duan": "段", "fan": "贩饭", "fang": "芳房",
    "fei": "啡", "fen": "分", "feng": "丰凤", "fu": "服福富辅", "gao": "高",
    "ge": "歌阁", "gong": "公共宫", "gou": "购",
    "guan": "观馆", "guang": "光广", "gui": "归桂", "guo": "锅", "hai": "海", "hang": "行", "hao": "号",
    "he": "禾和河鹤", "hong": "宏红", "hu": "胡湖", "hua": "花华化", "huai": "槐怀", "huan": "环", "huang": "黄",
    "hui": "惠晖", "huo": "火货", "ji": "纪", "jia": "嘉家加假", "jian": "间", "jiao": "交饺郊", "jie": "街捷",
    "jin": "金锦", "jing": "京景", "jiu": "究酒", "ka": "咖", "kang": "康", "kao": "烤", "ke": "客", "kou": "口",
    "kuai": "快", "lan": "蓝澜", "le": "乐", "li": "篱里利立", "lian": "莲", "liang": "量", "lin": "林",
    "ling": "岭", "liu": "柳", "long": "龙", "lou": "楼", "lu": "路", "mei": "美", "men": "门", "mian": "面",
    "min": "民", "ming": "明鸣名", "nan": "南", "nei": "内", "nian": "念", "ning": "宁", "nong": "农",
    "pai": "派", "ping": "平", "pu": "铺", "qi": "启", "qiang": "强", "qiao": "桥", "qing": "青清",
    "qiong": "琼", "qiu": "秋", "qu": "区", "quan": "泉", "ru": "入", "rui": "瑞", "sha": "沙厦", "shan": "山",
    "shang": "商", "she": "社", "sheng": "生省盛胜", "shi": "石食实市事", "shou": "寿", "shu": "书树",
    "shui": "水税", "shun": "顺", "song": "松", "su": "速", "sui": "隧",
    "suo": "所", "ta": "塔", "tai": "台泰太", "tan": "滩坛",
    "tao": "涛", "te": "特", "teng": "腾", "ti": "体", "tiao": "条", "ting": "厅听停", "tong": "桐同",
    "wai": "外", "wan": "万", "wang": "网望", "wei": "微卫", "wen": "温文", "wu": "屋梧物务", "xi": "西", "xia": "下",
    "xian": "鲜线", "xiang": "香祥巷", "xiao": "小", "xin": "新心信", "xing": "星兴杏", "xiu": "绣", "xue": "学",
    "ya": "鸭", "yan": "研燕", "yao": "药", "ye": "业夜", "yi": "医义驿", "yin": "荫银", "ying": "营迎影",
    "yong": "永用", "you": "油游", "yu": "玉育", "yuan": "园源远苑院", "yun": "云", "zhan": "站", "zhao": "招朝",
    "zhen": "诊振", "zheng": "正", "zhi": "支职", "zhong": "中", "zhou": "轴", "zhu": "竹助", "zhuang": "庄",
    "zi": "紫子自", "zuo": "座",
}
READING = {c: syllable for syllable, chars in _READINGS.items() for c in chars}


def _plain(c):
    """A full-width letter or digit as its plain form."""
    return chr(ord(c) - 0xFEE0) if "\uFF01" <= c <= "\uFF5E" else c


def initials(name):
    out = []
    for c in name:
        c = _plain(c)
        if c.isascii():
            if c.isalnum():
                out.append(c.lower())
        elif "\u4e00" <= c <= "\u9fff":
            if c not in READING:
                raise KeyError("no pinyin for %s of %s" % (c, name))
            out.append(READING[c][0])
    return "".join(out)


def initials_keyword(keyword):
    """The keyword as initials to look for (lower-case letters and digits, at least one
    letter), or None for a keyword of other characters."""
    plain = "".join(_plain(c) for c in keyword).lower()
    if plain and plain.isascii() and plain.isalnum() and any(c.isalpha() for c in plain):
        return plain
    return None


def matches(keyword, name, name_initials):
    """Whether a keyword finds a name: the name holds it, or the keyword is of letters
    and the name's initials hold it ("bwg" finds 新街博物馆)."""
    if not keyword:
        return False
    letters = initials_keyword(keyword)
    return keyword in name or bool(letters and letters in name_initials)
