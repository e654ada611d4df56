// Overlay atlases: the packing of an atlas, a group laid out on it, and the measuring
// line's node graphic growing and shrinking one node at a time.
#include <gtest/gtest.h>

#include <algorithm>

#include "OverlayTestEnv.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKPoiOverlay.h"
#include "overlay/texture/BMKOverlayTextureMng.h"
#include "overlay/texture/TextureMngBase.h"

namespace {

using namespace overlaytest;

// Nodes and atlas entries are recognised by their texture coordinates: eight floats each, two for
// each of four corners. The static helpers turn those floats back into kinds, so the tests can
// compare lists of kinds.
class TextureAtlasTest : public OverlaySuite {
  protected:
    // An atlas item whose first part (an icon) has the size.
    static std::shared_ptr<TxtGraphicData> sizedItem(float w, float h, uint32_t kind = kStarPin) {
        // Builds a real item and then overwrites its icon size, so the packing cases can pick
        // sizes that do not depend on the kind's picture.
        auto item = BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlayAt(kind, "x"), false);
        item->stIconSize = {w, h};
        return item;
    }
    // The kind whose atlas texture coordinates the node shows.
    static uint32_t shownKind(const PointGraphicData& graphic, size_t node) {
        // The table's offsets count floats, not entries, so they are added to the start of the
        // atlas coordinates as they are. The floats are compared exactly, which works only while a
        // node carries its entry's values unchanged. The node must be below nodeCount.
        const BMKOverlayTextureMng& nodes = BMKOverlayTextureMng::Instance();
        for (const auto& [kind, offset] : nodes.dicOverlayVertexIndex()) {
            if (std::equal(graphic.pfTextureData.begin() + static_cast<ptrdiff_t>(node * 8),
                           graphic.pfTextureData.begin() + static_cast<ptrdiff_t>(node * 8 + 8),
                           nodes.overlayTexture()->pfTextureData.begin() + offset))
                return kind;
        }
        // No entry matched: the 0 then stands out in the list of kinds a test compares.
        return 0;
    }
    static std::vector<uint32_t> shownKinds(const PointGraphicData& graphic) {
        std::vector<uint32_t> kinds;
        // Counts by nodeCount, not by array size, because the arrays can hold room for more nodes
        // than are in use.
        for (size_t i = 0; i < BMKOverlayTextureMng::nodeCount(graphic); ++i) kinds.push_back(shownKind(graphic, i));
        return kinds;
    }
    static void addNode(PointGraphicData& graphic, uint32_t kind, int32_t dx) {
        BMKOverlayTextureMng::Instance().addOneOverlay_overlayData(*overlayAt(kind, "", dx, 0, false), graphic);
    }
};

TEST_F(TextureAtlasTest, AtlasesPackInRowsOf512AndPowersOfTwo) {
    struct Case {
        std::vector<SizeF> items;
        int width, height;
    };
    // Sides round up to powers of two. In the first case 300 + 300 passes 512, so two rows of 40
    // make 80, which becomes 128. In the third 200 + 200 + 100 fits one row, whose tallest item,
    // 30, becomes 32.
    const Case cases[] = {
        {{{300, 40}, {300, 40}}, 512, 128},  // two rows
        {{{40, 40}}, 64, 64},
        {{{200, 30}, {200, 20}, {100, 10}}, 512, 32},  // one row of 500
        {{{100, 20}, {450, 50}, {10, 10}}, 512, 128},  // a row break counts the taller of row and item
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<TxtGraphicData>> items;
        for (const SizeF& s : c.items) items.push_back(sizedItem(s.width, s.height));
        const auto atlas = TextureMngBase::makeAtlas(items);
        EXPECT_EQ(atlas->iWidth, c.width) << c.items.size();
        EXPECT_EQ(atlas->iHeight, c.height) << c.items.size();
        EXPECT_TRUE(atlas->bIsUseCacheTexture);
        // An assertion that ends the test, since the next check dereferences the pointer.
        ASSERT_NE(atlas->sharedTextureData, nullptr);
        // The pixel array has one element a pixel, while iTextureSize is twice the pixel count:
        // 4,096 elements and 8,192 for the 64 by 64 atlas.
        EXPECT_EQ(atlas->sharedTextureData->size(), static_cast<size_t>(c.width) * c.height);
        EXPECT_EQ(atlas->iTextureSize, c.width * c.height * 2);
        ASSERT_EQ(atlas->pfTextureData.size(), c.items.size() * 8);
    }
    // The second of two 300-pixel items starts the second row: its texture coordinates
    // begin at the left edge, one row (40 of 128) down.
    const auto atlas = TextureMngBase::makeAtlas({sizedItem(300, 40), sizedItem(300, 40)});
    // Float 8 is the first of the second item's eight. Its left edge is 0, its top 40 / 128 =
    // 0.3125, its right 300 / 512 and, in the last corner, its bottom 80 / 128 = 0.625.
    EXPECT_FLOAT_EQ(atlas->pfTextureData[8], 0.0f);
    EXPECT_FLOAT_EQ(atlas->pfTextureData[9], 40.0f / 128);
    EXPECT_FLOAT_EQ(atlas->pfTextureData[10], 300.0f / 512);
    EXPECT_FLOAT_EQ(atlas->pfTextureData[15], 80.0f / 128);
}

TEST_F(TextureAtlasTest, AGroupOnAnAtlasTakesTheEntryOfItsKindAndSharesThePixels) {
    // Offsets step by 8 floats in the order of the kinds, so the atlas below must get its items in
    // this same order, or a kind would point at another's picture.
    const OverlayKindTable table = TextureMngBase::makeKindTable({kGreenPin, kRedPin});
    EXPECT_EQ(table, (OverlayKindTable{{kGreenPin, 0}, {kRedPin, 8}}));
    const auto atlas = TextureMngBase::makeAtlas(
        {BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlayAt(kGreenPin, ""), false),
         BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlayAt(kRedPin, ""), false)});

    // The group lists red before green, the reverse of the atlas, so entries matched by position
    // instead of by kind would fail the checks below.
    PointGraphicData group;
    for (const auto& overlay : {overlayAt(kRedPin, "红", 10), overlayAt(kGreenPin, "绿", -10), overlayAt(kStarPin, "?")})
        group.arTxtData.push_back(BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlay, false));
    TextureMngBase::analysis(group, *atlas, table);

    EXPECT_TRUE(group.bIsUseCacheTexture);
    // Compares the pointers: the group refers to the atlas's pixels and has no copy of its own.
    EXPECT_EQ(group.sharedTextureData, atlas->sharedTextureData);
    EXPECT_EQ(group.iWidth, atlas->iWidth);
    // Three items of four vertices, and of two triangles with three indices each.
    EXPECT_EQ(group.iVertexCnt, 12);
    EXPECT_EQ(group.iVertexIndexCnt, 18);
    // The second quad's indices start at 6 and its vertices at 4; the two triangles share the edge
    // 5-6.
    EXPECT_EQ(std::vector<uint16_t>(group.psVertexIndex.begin() + 6, group.psVertexIndex.begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 5, 6, 7}));
    auto entry = [&](size_t item) {
        return std::vector<float>(group.pfTextureData.begin() + item * 8, group.pfTextureData.begin() + item * 8 + 8);
    };
    auto atlasEntry = [&](size_t index) {
        return std::vector<float>(atlas->pfTextureData.begin() + index * 8, atlas->pfTextureData.begin() + index * 8 + 8);
    };
    EXPECT_EQ(entry(0), atlasEntry(1));
    EXPECT_EQ(entry(1), atlasEntry(0));
    EXPECT_EQ(entry(2), atlasEntry(0)) << "a kind the table lacks takes the first entry";
    // All four vertices of a quad stand at the item's point.
    EXPECT_FLOAT_EQ(group.pfVertexData[12 + 0] - group.pfVertexData[0], -20.0f);
    // Positions take three floats a vertex and twelve an item, so 12 + 9 is the x of the second
    // item's fourth vertex. The -20 above is green's -10 less red's 10.
    EXPECT_FLOAT_EQ(group.pfVertexData[12 + 9], group.pfVertexData[12 + 0]);
}

TEST_F(TextureAtlasTest, MeasuringNodesShowFirstMiddleAndLast) {
    const BMKOverlayTextureMng& nodes = BMKOverlayTextureMng::Instance();
    EXPECT_EQ(nodes.dicOverlayVertexIndex(),
              (OverlayKindTable{{kMeasureFirstNodeKind, 0}, {kMeasureMiddleNodeKind, 8}, {kMeasureLastNodeKind, 16}}));
    PointGraphicData graphic;
    nodes.deleteLastOverlayData(graphic);  // no node: nothing
    addNode(graphic, kMeasureFirstNodeKind, 0);
    EXPECT_EQ(shownKinds(graphic), (std::vector<uint32_t>{kMeasureFirstNodeKind}));
    // Callers add only the first and last kinds. The next add turns the node that was last into a
    // middle one, while the first node keeps its kind.
    addNode(graphic, kMeasureLastNodeKind, 100);
    addNode(graphic, kMeasureLastNodeKind, 200);
    EXPECT_EQ(shownKinds(graphic),
              (std::vector<uint32_t>{kMeasureFirstNodeKind, kMeasureMiddleNodeKind, kMeasureLastNodeKind}));
    EXPECT_EQ(graphic.iVertexIndexCnt, 18);
    EXPECT_EQ(graphic.sharedTextureData, nodes.overlayTexture()->sharedTextureData);

    // Removing the end node turns the middle node before it back into a last one. A first node
    // left alone stays first, as the next removal shows.
    nodes.deleteLastOverlayData(graphic);
    EXPECT_EQ(shownKinds(graphic), (std::vector<uint32_t>{kMeasureFirstNodeKind, kMeasureLastNodeKind}));
    EXPECT_EQ(graphic.iVertexIndexCnt, 12);
    nodes.deleteLastOverlayData(graphic);
    EXPECT_EQ(shownKinds(graphic), (std::vector<uint32_t>{kMeasureFirstNodeKind}));
    // The second of these calls finds no node left, and the counts must stay at zero.
    nodes.deleteLastOverlayData(graphic);
    nodes.deleteLastOverlayData(graphic);
    EXPECT_EQ(BMKOverlayTextureMng::nodeCount(graphic), 0u);
    EXPECT_EQ(graphic.iVertexIndexCnt, 0);
}

TEST_F(TextureAtlasTest, The31stNodeGrowsTheArraysAndKeepsTheFirst30) {
    PointGraphicData graphic;
    for (int i = 0; i < 30; ++i) addNode(graphic, i == 0 ? kMeasureFirstNodeKind : kMeasureLastNodeKind, i * 50);
    // Thirty nodes of twelve floats fill the arrays exactly, so the next add has to enlarge them.
    EXPECT_EQ(graphic.pfVertexData.size(), 30u * 12);
    // Copies, not references, because the add below changes the graphic's own arrays.
    const std::vector<float> vertices = graphic.pfVertexData;
    const std::vector<float> offsets = graphic.pfOffsetData;
    const std::vector<uint16_t> indices = graphic.psVertexIndex;

    addNode(graphic, kMeasureLastNodeKind, 30 * 50);
    EXPECT_EQ(BMKOverlayTextureMng::nodeCount(graphic), 31u);
    // The array size is room, not use: 31 nodes stand in room for 60.
    EXPECT_EQ(graphic.pfVertexData.size(), 60u * 12);
    // Positions, offsets and indices of the first 30 nodes must survive. Texture coordinates are
    // left out of these comparisons because the 30th node changes from last to middle.
    EXPECT_TRUE(std::equal(vertices.begin(), vertices.end(), graphic.pfVertexData.begin()));
    EXPECT_TRUE(std::equal(offsets.begin(), offsets.end(), graphic.pfOffsetData.begin()));
    EXPECT_TRUE(std::equal(indices.begin(), indices.end(), graphic.psVertexIndex.begin()));
    // The 31st node's x follows 30 nodes of 12 floats, at float 360, and is 1,500 units from the
    // first.
    EXPECT_FLOAT_EQ(graphic.pfVertexData[30 * 12], 30 * 50.0f);
    const std::vector<uint32_t> kinds = shownKinds(graphic);
    EXPECT_EQ(kinds.front(), kMeasureFirstNodeKind);
    // 31 nodes less the first and the last.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kMeasureMiddleNodeKind), 29);
    EXPECT_EQ(kinds.back(), kMeasureLastNodeKind);
    // Positions count from the first node.
    EXPECT_EQ(graphic.iOriginLon, kLon);
    EXPECT_FLOAT_EQ(graphic.pfVertexData[0], 0.0f);
}

}  // namespace
