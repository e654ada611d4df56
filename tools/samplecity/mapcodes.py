"""Layer codes, label kinds and the data levels each kind of feature is drawn on. The
style tables in resources/style list a style for every code at the scales of its levels."""

# Scale steps and their data level and zoom step (the table "scale1.txt" holds the same).
SCALES = [10, 25, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000,
          500000, 1000000]
SCALE_LEVEL = [0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7]

BLOCK_WIDTH = [36000, 144000, 576000, 2304000, 9216000, 36864000, 294912000, 589824000]
BLOCK_HEIGHT = [24000, 96000, 384000, 1536000, 6144000, 24576000, 196608000, 393216000]
GRID_ORIGIN_LON = 184320000
LEVELS = range(8)


def scales_of_level(level):
    return [s for s, l in zip(SCALES, SCALE_LEVEL) if l == level]


def lon_units_per_pixel(scale, screen_scale=2.0):
    return scale / 100.0 * 10779.0 / (screen_scale * 6.5 * 10.0)


# Area layer codes, in drawing order (areas are drawn in the order a block lists them).
AREA_CITY = 0x01
AREA_RESIDENTIAL = 0x02
AREA_COMMERCIAL = 0x03
AREA_CAMPUS = 0x04
AREA_INDUSTRIAL = 0x05
AREA_TRANSPORT = 0x09
AREA_GREEN = 0x06
AREA_WATER = 0x07
AREA_ISLAND = 0x08
AREA_ORDER = [AREA_CITY, AREA_RESIDENTIAL, AREA_COMMERCIAL, AREA_CAMPUS, AREA_INDUSTRIAL,
              AREA_TRANSPORT, AREA_GREEN, AREA_WATER, AREA_ISLAND]

# Line layer codes; lines are drawn in ascending code, so higher roads lie on top.
LINE_BOUNDARY_CITY = 0x0A    # patterned
LINE_BOUNDARY_DISTRICT = 0x0B  # patterned
LINE_CANAL = 0x14
LINE_RAILWAY = 0x29          # patterned
LINE_TUNNEL = 0x2C
LINE_ALLEY = 0x30
LINE_LOCAL = 0x32
LINE_SECONDARY = 0x34
LINE_ARTERIAL = 0x36
LINE_EXPRESSWAY = 0x3A
LINE_HIGHWAY = 0x3C

# Road classes (as the road network numbers them) to their line layer.
ROAD_LINE = {0: LINE_HIGHWAY, 1: LINE_EXPRESSWAY, 2: LINE_ARTERIAL, 3: LINE_SECONDARY,
             4: LINE_LOCAL, 6: LINE_LOCAL, 7: LINE_ALLEY}
# The highest data level on which each road class is drawn.
ROAD_MAX_LEVEL = {0: 6, 1: 5, 2: 4, 3: 3, 4: 1, 6: 1, 7: 0}
TUNNEL_MAX_LEVEL = 2  # above it a tunnel is drawn as its road

# Label kinds (a lower kind wins among labels). Marks use the point-of-interest kinds of
# the icon file, whose first hex digit names the group (1 food, 2 shopping, 3 lodging,
# 4 transport, 5 medical, 6 schools, 7 sights, 9 banks, A offices, C buildings).
KIND_CITY = 0x0100
KIND_DISTRICT = 0x0180
KIND_RESTAURANT = 0x1100
KIND_SHOPPING = 0x2100
KIND_HOTEL = 0x3080
KIND_STATION = 0x4000
KIND_PARKING = 0x4180
KIND_GAS = 0x4200
KIND_BUS_STOP = 0x4300
KIND_HOSPITAL = 0x5000
KIND_SCHOOL = 0x6000
KIND_SCENIC = 0x7000
KIND_BANK = 0x9000
KIND_GOVERNMENT = 0xA000
KIND_COMPOUND = 0xC000
KIND_WATER_NAME = 0xBF82  # kinds 0xBF82 to 0xBF85 are names that cannot be selected
KIND_GREEN_NAME = 0xBF83
KIND_AREA_NAME = 0xBF84
# Island names shown at the far scales whatever else stands there. They are labelled on
# every level, the farthest included (where they are not forced and need room of their
# own), as island names close up and, from the level where that kind has no style, with
# the kind of the city's name.
FORCED_NAMES = ("钓鱼岛", "赤尾屿")
FORCED_NAME_CLOSE_LEVEL = 3
KIND_ROAD_NO_NATIONAL = 0xC600  # road numbers: text framed by the kind's picture
KIND_ROAD_NO_PROVINCIAL = 0xC680
KIND_ROAD_NAME_MAJOR = 0xE101
KIND_ROAD_NAME_ARTERIAL = 0xE201
KIND_ROAD_NAME_MINOR = 0xE301

# Zoom-step masks of labels: bit 0x80 the level's first scale step, 0x40 the second,
# 0x20 the third.
ALL_STEPS = 0xE0
FIRST_TWO_STEPS = 0xC0
FIRST_STEP = 0x80

# Points of interest: category key -> (kind, category code, name of the category).
CATEGORIES = {
    "restaurant": (KIND_RESTAURANT, 100100, "中餐馆"),
    "hotel": (KIND_HOTEL, 100200, "宾馆酒店"),
    "shopping": (KIND_SHOPPING, 100300, "商场超市"),
    "bank": (KIND_BANK, 200100, "银行"),
    "hospital": (KIND_HOSPITAL, 300100, "医院"),
    "school": (KIND_SCHOOL, 300200, "学校"),
    "government": (KIND_GOVERNMENT, 300300, "政府机构"),
    "gas": (KIND_GAS, 400100, "加油站"),
    "parking": (KIND_PARKING, 400200, "停车场"),
    "bus_stop": (KIND_BUS_STOP, 400300, "公交车站"),
    "station": (KIND_STATION, 400400, "火车站"),
    "scenic": (KIND_SCENIC, 500100, "风景名胜"),
}

# Top categories of the category tree, by the first digit of the code.
CATEGORY_TOPS = {1: (100000, "餐饮购物"), 2: (200000, "金融服务"), 3: (300000, "公共服务"),
                 4: (400000, "交通设施"), 5: (500000, "旅游景点")}
