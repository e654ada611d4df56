"""Chinese names for the sample city, drawn without repeats from fixed word lists."""

# Two-character words that read well as parts of street, place and shop names.
WORDS = [
    "安和", "宁远", "永泰", "清源", "兴华", "和顺", "长乐", "广德", "崇文", "明德",
    "景福", "瑞祥", "嘉禾", "丰盛", "德胜", "柳荫", "槐树", "杏坛", "桂香", "松林",
    "青云", "紫竹", "玉泉", "金台", "银杏", "锦绣", "同心", "福寿", "平安", "康乐",
    "春晖", "秋实", "晨光", "启明", "朝晖", "太平", "承德", "怀远", "正义", "文昌",
    "宏业", "光华", "富强", "振兴", "东篱", "西苑", "南苑", "北辰", "中和", "育新",
    "新源", "望京", "观澜", "听涛", "凤鸣", "龙腾", "鹤鸣", "燕归", "梧桐", "芳草",
    "翠微", "碧云", "红莲", "白塔", "黄庄", "蓝靛", "石桥", "沙滩", "板桥", "花园",
    "泉水", "明光", "惠民", "利民", "安华", "新街", "北湖", "南湖", "东岭", "西岭",
]

ROAD_SUFFIX_NS = ["路", "北路", "南路"]
ROAD_SUFFIX_EW = ["大街", "东街", "西街"]


class NamePool:
    """Hands out words in a seeded order, never the same word twice in a row of use."""

    def __init__(self, rng):
        self._words = list(WORDS)
        rng.shuffle(self._words)
        self._next = 0

    def word(self):
        w = self._words[self._next % len(self._words)]
        self._next += 1
        return w


POI_NAMES = {
    # category key: (suffixes, prefix style)
    "restaurant": ["酒家", "饭庄", "面馆", "饺子馆", "烤鸭店", "火锅城", "小吃店", "茶餐厅"],
    "hotel": ["宾馆", "大酒店", "饭店", "快捷酒店"],
    "bank": ["银行营业部", "银行支行", "信用社"],
    "shopping": ["商场", "超市", "购物中心", "百货"],
    "hospital": ["医院", "社区卫生服务中心", "中医院"],
    "school": ["小学", "中学", "大学", "职业学院"],
    "government": ["街道办事处", "派出所", "税务所"],
    "gas": ["加油站"],
    "parking": ["停车场"],
    "scenic": ["纪念馆", "博物馆", "文化宫"],
}
