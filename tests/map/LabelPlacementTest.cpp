// Label placement on the screen's occupancy grid: touching labels collide, shown labels
// and then lower kinds win, the two island names always show at their scales, labels off
// the screen or under what covers the map hide, names move beside the cursor's mark where
// there is room, and the zoom-step masks decide what takes part at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelsTestEnv.h"
#include "map/grid/LabelGrid.h"

namespace {

using labeltest::textItem;
using labeltest::viewAt;

struct Label {
    const char* name;
    uint32_t kind;
    RectF rect;  // pixels from the view centre
    bool shownBefore;
    bool shows;
};

struct Case {
    const char* what;
    int32_t mapScale;
    std::vector<Label> labels;
};

class LabelPlacementTest : public ::testing::Test {
  protected:
    void SetUp() override { LabelGrid_SetViewRect(-320, -480, 640, 960); }
    void TearDown() override { LabelGrid_SetCovered({}); }
};

TEST_F(LabelPlacementTest, WhichLabelsShow) {
    const Case cases[] = {
        {"touching rectangles collide, a gap of two pixels does not",
         200,
         {{"甲", 0x100, {0, 0, 20, 10}, false, true},
          {"乙", 0x200, {20, 0, 40, 10}, false, false},
          {"丙", 0x200, {0, 12, 20, 22}, false, true}}},
        {"a lower kind wins among new labels, whatever the order",
         200,
         {{"甲", 0x300, {0, 0, 40, 10}, false, false}, {"乙", 0x100, {10, 5, 50, 15}, false, true}}},
        {"a label shown before beats a new one of a lower kind",
         200,
         {{"新", 0x100, {0, 0, 40, 10}, false, false}, {"旧", 0x900, {10, 5, 50, 15}, true, true}}},
        {"the island names show at 200000 where others stand",
         200000,
         {{"北平市", 0x100, {-30, -10, 30, 10}, true, true},
          {"钓鱼岛", 0xBF83, {-20, -10, 40, 10}, false, true},
          {"赤尾屿", 0xBF83, {-10, -5, 50, 15}, false, true},
          {"蓬莱岛", 0xBF83, {-10, -5, 50, 15}, false, false}}},
        {"at 1000000 they compete like any other label",
         1000000,
         {{"北平市", 0x100, {-30, -10, 30, 10}, false, true}, {"钓鱼岛", 0xBF83, {-20, -10, 40, 10}, false, false}}},
        {"labels wholly off the screen hide; one partly on it shows",
         200,
         {{"东", 0x100, {371, 0, 400, 10}, false, false},
          {"北", 0x100, {0, 531, 20, 560}, false, false},
          {"边", 0x100, {300, 0, 400, 10}, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto layer = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
        auto before = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
        for (const Label& l : c.labels) {
            layer->arTxtData.push_back(textItem(l.name, l.kind, l.rect));
            if (l.shownBefore) {
                auto shown = textItem(l.name, l.kind, l.rect);
                shown->bIsDispText = true;
                before->arTxtData.push_back(shown);
            }
        }
        PointGraphicData::typeSet_drawPointDatas_WithViewPar({layer}, {before}, viewAt(c.mapScale));
        for (size_t i = 0; i < c.labels.size(); ++i) {
            SCOPED_TRACE(c.labels[i].name);
            EXPECT_EQ(layer->arTxtData[i]->bIsDispText, c.labels[i].shows);
            if (c.labels[i].shownBefore) {
                EXPECT_TRUE(layer->arTxtData[i]->bIsDrawedText);
            }
        }
    }
}

// What covers the map (a screen's banner, the map's buttons) is taken before any label:
// a label under it hides, one beside it shows. Heading up, the labels are placed from the
// map's centre drawn below the middle, and the covered parts move with it.
TEST_F(LabelPlacementTest, LabelsHideUnderWhatCoversTheMap) {
    LabelGrid_SetCovered({{-320, 400, 320, 480}, {-320, -480, 320, -400}});  // top and foot bars
    struct Row {
        const char* what;
        float centreBelowMiddle;
        RectF rect;
        bool shows;
    };
    const Row rows[] = {
        {"under the top bar", 0, {0, 420, 40, 440}, false},
        {"partly under it", 0, {0, 390, 40, 410}, false},
        {"below it, a gap away", 0, {0, 360, 40, 390}, true},
        {"over the foot bar", 0, {0, -300, 40, -290}, true},
        {"over it as the map is drawn heading up", 160, {0, -300, 40, -290}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto layer = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
        layer->arTxtData.push_back(textItem("名", 0x100, row.rect));
        MapViewDrawPar view = viewAt(200);
        view.fHeadUpViewHeight = row.centreBelowMiddle;
        PointGraphicData::typeSet_drawPointDatas_WithViewPar({layer}, {}, view);
        EXPECT_EQ(layer->arTxtData[0]->bIsDispText, row.shows);
    }
}

// A name that would stand on the cursor's mark moves its text the least way up, down,
// right or left to stand clear of it, where nothing placed or covering the map is and off
// its own icon, which stays; its quads are drawn there, and back on its place once the
// mark is gone. Without room it stays where it is.
TEST_F(LabelPlacementTest, ANameOnTheCursorsMarkMovesBesideItWhereThereIsRoom) {
    const RectF mark{-32, -32, 32, 32};  // names keep 4 pixels from it
    struct Name {
        const char* text;
        uint32_t kind;
        float width, height;
        int32_t x, y;    // its anchor, pixels from the view centre
        float icon = 0;  // an icon this wide, the text to its left
    };
    struct Row {
        const char* what;
        int32_t mapScale;
        std::vector<Name> names;  // the first is looked at; the others are lower kinds, placed first
        std::vector<RectF> covered;
        RectF textAt;
    };
    const Row rows[] = {
        {"centred on the mark: up", 200, {{"北平市", 0x100, 100, 20, 0, 0}}, {}, {-50, 36, 50, 56}},
        {"its way up taken: down",
         200,
         {{"北平市", 0x200, 100, 20, 0, 0}, {"北边", 0x100, 100, 20, 0, 50}},
         {},
         {-50, -56, 50, -36}},
        {"over the mark's edge: right, the least way", 200, {{"东城", 0x100, 60, 20, 50, 0}}, {}, {36, -10, 96, 10}},
        {"clear of it: where it is", 200, {{"东城", 0x100, 60, 20, 70, 0}}, {}, {40, -10, 100, 10}},
        {"no room round it: where it is",
         200,
         {{"北平市", 0x100, 100, 20, 0, 0}},
         {{-320, 12, 320, 480}, {-320, -480, 320, -12}, {-320, -480, -60, 480}, {60, -480, 320, 480}},
         {-50, -10, 50, 10}},
        {"an island name forced at 200000: up too", 200000, {{"钓鱼岛", 0xBF83, 80, 20, 0, 0}}, {}, {-40, 36, 40, 56}},
        {"the text does not cross its icon: up rather than right",
         200,
         {{"饭庄", 0x1100, 70, 80, 50, 0, 20}},
         {},
         {-30, 36, 40, 116}},
    };
    const auto expectRect = [](const RectF& is, const RectF& wanted) {
        EXPECT_EQ(is.left, wanted.left);
        EXPECT_EQ(is.bottom, wanted.bottom);
        EXPECT_EQ(is.right, wanted.right);
        EXPECT_EQ(is.top, wanted.top);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto layer = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
        for (const Name& n : row.names) {
            auto item = textItem(n.text, n.kind, {}, n.x, n.y);
            item->arSubTxts.back()->subTxtSize = {n.width, n.height};
            if (n.icon > 0) {
                auto icon = std::make_shared<SubTxtData>(*item->arSubTxts.back());
                icon->txtType = kSubTxtIcon;
                icon->subTxtSize = {n.icon, n.icon};
                item->arSubTxts.insert(item->arSubTxts.begin(), icon);
                item->bIconScale = 0xE0;
                item->stIconSize = {n.icon, n.icon};
                item->bLineCnt = 1;
                item->bPositionInfo = 2;
            }
            layer->arTxtData.push_back(item);
        }
        // The part rectangles and quads as a block's layer makes them.
        layer->calcVertexCnt();
        layer->makeVertexData();
        layer->makeOffsetData();
        const TxtGraphicData& name = *layer->arTxtData.front();
        const Name& n = row.names.front();
        const std::vector<RectF> own =
            PointGraphicData::getSubRects_WithViewPar_rationX_rationY(name, viewAt(row.mapScale), 1, 1);

        LabelGrid_SetCovered(row.covered);
        PointGraphicData::typeSet_drawPointDatas_WithViewPar({layer}, {}, viewAt(row.mapScale), mark);
        EXPECT_TRUE(name.bIsDispText);
        const std::vector<RectF> placed =
            PointGraphicData::getSubRects_WithViewPar_rationX_rationY(name, viewAt(row.mapScale), 1, 1);
        ASSERT_EQ(placed.size(), own.size());
        expectRect(placed.back(), row.textAt);
        if (n.icon > 0) expectRect(placed.front(), own.front());
        // The text's quad, corners from the anchor: top left, top right, bottom left, bottom right.
        const auto textQuad = [&] {
            const size_t at = (name.arSubTxts.size() - 1) * 12;
            if (layer->pfOffsetData.size() < at + 12) return RectF{};
            const float* c = &layer->pfOffsetData[at];
            return RectF{c[0], c[7], c[3], c[1]};
        };
        expectRect(textQuad(),
                   {row.textAt.left - n.x, row.textAt.bottom - n.y, row.textAt.right - n.x, row.textAt.top - n.y});

        LabelGrid_SetCovered({});
        PointGraphicData::typeSet_drawPointDatas_WithViewPar({layer}, {}, viewAt(row.mapScale));
        expectRect(PointGraphicData::getSubRects_WithViewPar_rationX_rationY(name, viewAt(row.mapScale), 1, 1).back(),
                   own.back());
        expectRect(textQuad(),
                   {own.back().left - n.x, own.back().bottom - n.y, own.back().right - n.x, own.back().top - n.y});
    }
}

TEST_F(LabelPlacementTest, ShownBeforeCountsOnlyInTheSameBlockAndNeverForRoadNames) {
    auto layer = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
    auto sameName = textItem("同名", 0x900, {0, 0, 40, 10});
    layer->arTxtData.push_back(sameName);
    auto road = textItem("长街", 0xE101, {0, 0, 40, 10});
    road->bIsAlongRoadTxt = true;
    auto roads = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
    roads->arTxtData.push_back(road);

    std::vector<TypeSetRect> claims = {TypeSetRect{0x900, layer->blockid, sameName, {}, false},
                                       TypeSetRect{0xE101, roads->blockid, road, {}, false}};
    // Shown before, but in another block of the same numbers on another level.
    auto elsewhere = std::make_shared<PointGraphicData>(BlockID(2, 100, 200));
    auto shown = textItem("同名", 0x900, {0, 0, 40, 10});
    shown->bIsDispText = true;
    elsewhere->arTxtData.push_back(shown);
    auto roadBefore = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
    auto shownRoad = textItem("长街", 0xE101, {0, 0, 40, 10});
    shownRoad->bIsAlongRoadTxt = true;
    shownRoad->bIsDispText = true;
    roadBefore->arTxtData.push_back(shownRoad);
    PointGraphicData::seekDrawedPoint_drawPointDatas(claims, {elsewhere, roadBefore});
    EXPECT_FALSE(claims[0].bIsDrawed);
    EXPECT_FALSE(claims[1].bIsDrawed);

    // Only the first layer of the block is searched.
    auto first = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
    first->arTxtData.push_back(textItem("别的", 0x900, {0, 0, 1, 1}));
    first->arTxtData.back()->bIsDispText = true;
    auto second = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
    second->arTxtData.push_back(shown);
    PointGraphicData::seekDrawedPoint_drawPointDatas(claims, {first, second});
    EXPECT_FALSE(claims[0].bIsDrawed);
    PointGraphicData::seekDrawedPoint_drawPointDatas(claims, {second, first});
    EXPECT_TRUE(claims[0].bIsDrawed);
}

TEST_F(LabelPlacementTest, ZoomMasksDecideWhatTakesPartAndAnIconAloneClaimsOnlyItself) {
    // Scale 200 is zoom step 1 of its level (bit 0x40), 100 step 0 (bit 0x80).
    auto mark = std::make_shared<TxtGraphicData>();
    mark->sKind = 0x1100;
    mark->bIconScale = 0xC0;
    mark->bTxtScale = 0x80;
    auto icon = std::make_shared<SubTxtData>();
    icon->txtType = kSubTxtIcon;
    icon->sPointX = labeltest::kLon;
    icon->sPointY = labeltest::kLat;
    icon->offsetRect = {-10, -10, 10, 10};
    auto text = std::make_shared<SubTxtData>(*icon);
    text->txtType = kSubTxtPlain;
    text->strText = "饭庄";
    text->offsetRect = {10, -5, 50, 5};
    mark->arSubTxts = {icon, text};
    mark->strFullTxt = "饭庄";

    auto layer = std::make_shared<PointGraphicData>(BlockID(1, 100, 200));
    layer->arTxtData = {mark, textItem("右边", 0x2000, {20, -5, 60, 5})};
    PointGraphicData::typeSet_drawPointDatas_WithViewPar({layer}, {}, viewAt(200));
    EXPECT_TRUE(mark->bIsDispIcon);
    EXPECT_FALSE(mark->bIsDispText);  // not at this step
    EXPECT_TRUE(layer->arTxtData[1]->bIsDispText);  // where the text would have stood

    PointGraphicData::typeSet_drawPointDatas_WithViewPar({layer}, {}, viewAt(100));
    EXPECT_TRUE(mark->bIsDispIcon);
    EXPECT_TRUE(mark->bIsDispText);  // a lower kind, so the neighbour goes
    EXPECT_FALSE(layer->arTxtData[1]->bIsDispText);

    // No step beyond the third has bits: nothing shows.
    for (int step : {-1, 3}) {
        EXPECT_FALSE(PointGraphicData::isPoiInScale_scale(*mark, step));
        EXPECT_FALSE(PointGraphicData::isTxtInScale_scale(*mark, step));
    }
}

TEST(LabelRectTest, RelationsAndBounds) {
    struct Case {
        RectF a, b;
        int relation;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, 0},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 4},  // touching counts as apart
        {{0, 0, 10, 10}, {0, 11, 10, 20}, 4},
        {{2, 2, 8, 8}, {0, 0, 10, 10}, 1},
        {{0, 0, 10, 10}, {2, 2, 8, 8}, 2},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeSetRect::relation_rectB(c.a, c.b), c.relation);

    const RectF bounds = TypeSetRect::calcOutLineRect({{1.7f, -2.5f}, {-3.9f, 4.2f}, {0, 0}});
    EXPECT_EQ(bounds.left, -3);
    EXPECT_EQ(bounds.bottom, -2);
    EXPECT_EQ(bounds.right, 1);
    EXPECT_EQ(bounds.top, 4);
    RectF r{-3.5f, 1.5f, 7.9f, 9.99f};
    EXPECT_EQ(RectF_centerPointInRect(r).fX, 2);
    EXPECT_EQ(RectF_centerPointInRect(r).fY, 5);
    EXPECT_TRUE(TypeSetRect::pointInRect_point(&r, {7.9f, 1.5f}));
    EXPECT_FALSE(TypeSetRect::pointInRect_point(&r, {8.0f, 5}));
    EXPECT_FALSE(TypeSetRect::pointInRect_point(nullptr, {0, 0}));
    RectF_intRect(r);
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.top, 9);
}

}  // namespace
