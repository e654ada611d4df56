// Point layers: the atlas packing, layers from a block's point records (names along roads
// in a layer of their own), icons stored mirrored and text upright in the atlas, the
// index list from the display flags, and icons drawn upright on a rendered frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "LabelsTestEnv.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/TextureDataPool.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/PointAtlas.h"
#include "map/labels/PointPass.h"
#include "map/render/MapGLRender.h"
#include "map/shader/ProgramShaderBase.h"
#include "map/style/DrawParaInterface.h"
#include "platform/gl/DrawingLayer.h"
#include "platform/gl/GLES2.h"

namespace {

using labeltest::kLat;
using labeltest::kLon;
using labeltest::viewAt;

TEST(AtlasPackingTest, RowsOfAtMost512PixelsInPowerOfTwoAtlases) {
    struct Case {
        const char* what;
        std::vector<SizeF> parts;
        std::vector<AtlasSlot> slots;
        int width, height;
    };
    const Case cases[] = {
        {"one row", {{100, 20}, {200, 30}}, {{0, 0}, {100, 0}}, 512, 32},
        {"a row exactly full", {{256, 16}, {256, 16}}, {{0, 0}, {256, 0}}, 512, 16},
        {"a narrow row", {{20, 20}, {10, 5}}, {{0, 0}, {20, 0}}, 32, 32},
        {"a break grows the rows by the taller of the old row and the new part",
         {{300, 20}, {300, 10}, {100, 40}},
         {{0, 0}, {0, 20}, {300, 20}},
         512,
         64},
        // The first row stays empty but counts with the part's height.
        {"a part wider than a row, first", {{600, 20}}, {{0, 20}}, 512, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasPacking packing;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const AtlasSlot s = packing.add(c.parts[i]);
            EXPECT_EQ(s.x, c.slots[i].x);
            EXPECT_EQ(s.y, c.slots[i].y);
        }
        EXPECT_EQ(packing.atlasWidth(), c.width);
        EXPECT_EQ(packing.atlasHeight(), c.height);
    }
}

class PointLayerTest : public labeltest::LabelsSuite {
  protected:
    // The level-0 block holding the map's first centre.
    static constexpr int32_t kBlockX = 24657, kBlockY = 15324;
    static constexpr int32_t kWest = kBlockX * 36000 + 184320000, kSouth = kBlockY * 24000;

    static PointData record(uint16_t kind, std::vector<int16_t> x, std::vector<int16_t> y,
                            std::vector<std::string> texts) {
        PointData r;
        r.sTxtKind = kind;
        r.bTxtScale = 0xE0;
        r.arPointX = std::move(x);
        r.arPointY = std::move(y);
        r.bLineCnt = static_cast<uint8_t>(texts.size());
        r.arTxt = std::move(texts);
        r.iShapFlag = r.arPointX.size() > 1 ? 26 : 0;
        return r;
    }

    // One block layer of point records: a road number, a road name, a mark and a
    // two-line label, in that order.
    static std::shared_ptr<MapViewDataParse> secondPass() {
        MapViewDataParse view;
        view.pcBlockId = BlockID(0, kBlockX, kBlockY);
        ElementData layer(2);
        PointData mark = record(0x1100, {10}, {20}, {"安和酒家"});
        mark.bIconScale = 0xE0;
        layer.elementPointDataArray.push_back({record(0xC600, {255}, {0}, {"G5"}),
                                               record(0xE101, {0, 255}, {100, 100}, {"迎宾大街"}), mark,
                                               record(0xC000, {128}, {128}, {"一号楼", "二号院"})});
        view.elementDataArray.push_back(ElementData(1));  // no point records: left out
        view.elementDataArray.push_back(std::move(layer));
        return MapViewDataParse_parsePointGraphicData(view);
    }

    static PointGraphicData& layerOf(const MapViewDataParse& text, size_t i) {
        return static_cast<PointGraphicData&>(*text.elementDataArray.at(0).elementDataArray.at(i));
    }
};

TEST_F(PointLayerTest, AnAlongLineRecordWithOnePointIsAnOrdinaryLabel) {
    // First in its list it would otherwise lead the road-name layer, and every name in it
    // would be drawn as a plain label at its road's middle.
    MapViewDataParse view;
    view.pcBlockId = BlockID(0, kBlockX, kBlockY);
    ElementData layer(2);
    PointData stub = record(0xE101, {50}, {60}, {"短街"});
    stub.iShapFlag = 26;
    layer.elementPointDataArray.push_back({stub, record(0xE101, {0, 255}, {100, 100}, {"迎宾大街"})});
    view.elementDataArray.push_back(std::move(layer));
    const auto text = MapViewDataParse_parsePointGraphicData(view);
    ASSERT_EQ(text->elementDataArray.size(), 1u);
    ASSERT_EQ(text->elementDataArray[0].elementDataArray.size(), 2u);
    const PointGraphicData& roads = layerOf(*text, 0);
    const PointGraphicData& others = layerOf(*text, 1);
    EXPECT_TRUE(roads.isAlongRoadLayer());
    ASSERT_EQ(roads.arTxtData.size(), 1u);
    EXPECT_EQ(roads.arTxtData[0]->strFullTxt, "迎宾大街");
    ASSERT_EQ(others.arTxtData.size(), 1u);
    EXPECT_EQ(others.arTxtData[0]->strFullTxt, "短街");
    EXPECT_FALSE(others.isAlongRoadLayer());
}

TEST_F(PointLayerTest, TheSecondPassPutsRoadNamesInALayerOfTheirOwnFirst) {
    const auto text = secondPass();
    ASSERT_EQ(text->elementDataArray.size(), 1u);
    EXPECT_EQ(text->elementDataArray[0].bDispLevel, 2);
    ASSERT_EQ(text->elementDataArray[0].elementDataArray.size(), 2u);
    const PointGraphicData& roads = layerOf(*text, 0);
    const PointGraphicData& others = layerOf(*text, 1);
    EXPECT_TRUE(roads.blockid.isEqual(BlockID(0, kBlockX, kBlockY)));
    ASSERT_EQ(roads.arTxtData.size(), 1u);
    ASSERT_EQ(others.arTxtData.size(), 3u);
    EXPECT_TRUE(roads.isAlongRoadLayer());
    EXPECT_FALSE(others.isAlongRoadLayer());

    // The road name: a part per character, all at the middle of the road; the shape in
    // map units (steps of 1/255 of the block side).
    const TxtGraphicData& name = *roads.arTxtData[0];
    EXPECT_EQ(name.strFullTxt, "迎宾大街");
    ASSERT_EQ(name.arSubTxts.size(), 4u);
    for (const auto& p : name.arSubTxts) {
        EXPECT_EQ(p->txtType, kSubTxtAlongChar);
        EXPECT_EQ(p->sPointX, kWest + 127 * 36000 / 255);
        EXPECT_EQ(p->sPointY, kSouth + 100 * 24000 / 255);
    }
    EXPECT_EQ(name.arSubTxts[1]->strText, "宾");
    EXPECT_EQ(name.pointX, (std::vector<int32_t>{kWest, kWest + 36000}));
    EXPECT_TRUE(roads.pfOffsetData.empty());  // made for each view when drawn

    const TxtGraphicData& sign = *others.arTxtData[0];
    ASSERT_EQ(sign.arSubTxts.size(), 1u);
    EXPECT_EQ(sign.arSubTxts[0]->txtType, kSubTxtFramed);
    EXPECT_EQ(sign.getPOIGeoPoint(), GeoLocation(kWest + 36000, kSouth));  // step 255: the east edge
    EXPECT_GT(sign.arSubTxts[0]->subTxtSize.width, 12);
    int capX = 0, capY = 0;  // its own frame, not the fallback picture
    const pellox::gfx::Image frame = PointGraphicData::getIconUIImage_OffsetX_OffsetY(sign, &capX, &capY);
    EXPECT_EQ(frame.pixelWidth(), 20);
    EXPECT_EQ(capX, 8);
    EXPECT_EQ(capY, 8);

    const TxtGraphicData& mark = *others.arTxtData[1];
    ASSERT_EQ(mark.arSubTxts.size(), 2u);
    EXPECT_EQ(mark.arSubTxts[0]->txtType, kSubTxtIcon);
    EXPECT_EQ(mark.arSubTxts[1]->txtType, kSubTxtPlain);
    EXPECT_EQ(mark.stIconSize.width, 24);
    EXPECT_EQ(mark.stFontInf.iFontW, 23);  // 1.8 style units at screen scale 2
    EXPECT_TRUE(mark.bIsDispIcon && mark.bIsDispText && mark.bCanSelect);
    EXPECT_EQ(mark.getPOIGeoPoint(), GeoLocation(kWest + 10 * 36000 / 255, kSouth + 20 * 24000 / 255));

    const TxtGraphicData& lines = *others.arTxtData[2];
    EXPECT_EQ(lines.strFullTxt, "一号楼二号院");
    EXPECT_EQ(lines.arSubTxts.size(), 2u);

    EXPECT_EQ(others.iVertexCnt, 4 * 5);
    EXPECT_EQ(others.pfVertexData.size(), 3u * 20);
    EXPECT_EQ(others.pfTextureData.size(), 2u * 20);
    EXPECT_EQ(others.iWidth, ViewLibrary::Pow2(others.iWidth));
    EXPECT_EQ(others.textureData.size(), static_cast<size_t>(others.iWidth) * others.iHeight);

    for (uint32_t kind : {0x4900u, 0xBF82u, 0xBF85u}) EXPECT_FALSE(PointGraphicData::bIsCanSelectTxt(kind));
    for (uint32_t kind : {0x1100u, 0xBF81u, 0xBF86u, 0xC600u}) EXPECT_TRUE(PointGraphicData::bIsCanSelectTxt(kind));
}

// Texels alike but for the drawing's rounding: each channel within one step.
bool near4444(uint16_t a, uint16_t b) {
    for (int shift = 0; shift < 16; shift += 4)
        if (std::abs(((a >> shift) & 0xF) - ((b >> shift) & 0xF)) > 1) return false;
    return true;
}

TEST_F(PointLayerTest, IconsLieMirroredInTheAtlasAndTheirQuadsTurnThemUpright) {
    const auto text = secondPass();
    const PointGraphicData& layer = layerOf(*text, 1);
    const TxtGraphicData& mark = *layer.arTxtData[1];
    // The layer's second quad is the mark's icon, the third its text.
    const float* iconQuad = &layer.pfOffsetData[12];
    const float* textQuad = &layer.pfOffsetData[24];
    EXPECT_FLOAT_EQ(iconQuad[1], -12);  // first atlas row: the quad's lower edge
    EXPECT_FLOAT_EQ(iconQuad[7], 12);
    EXPECT_GT(textQuad[1], textQuad[7]);  // first atlas row: the upper edge
    EXPECT_FLOAT_EQ(textQuad[0], 12);    // right of the icon

    // The icon's first atlas row holds its last row.
    const pellox::gfx::Image icon = PointGraphicData::getIconUIImage(mark);
    ASSERT_FALSE(icon.isNull());
    const std::vector<uint16_t> texels =
        ViewLibrary::coverRGB8888ToRGB4444_width_height(icon.pixels(), icon.pixelWidth(), icon.pixelHeight());
    const int x0 = static_cast<int>(std::lround(layer.pfTextureData[8] * layer.iWidth));
    const int y0 = static_cast<int>(std::lround(layer.pfTextureData[9] * layer.iHeight));
    const int w = icon.pixelWidth(), h = icon.pixelHeight();
    int differentRows = 0;
    for (int row = 0; row < h; ++row) {
        bool same = true;
        for (int col = 0; col < w; ++col) {
            same = same && near4444(layer.textureData[static_cast<size_t>(y0 + row) * layer.iWidth + x0 + col],
                                    texels[static_cast<size_t>(h - 1 - row) * w + col]);
        }
        EXPECT_TRUE(same) << "atlas row " << row;
        for (int col = 0; col < w; ++col)
            if (!near4444(texels[static_cast<size_t>(row) * w + col], texels[static_cast<size_t>(h - 1 - row) * w + col])) {
                ++differentRows;
                break;
            }
    }
    EXPECT_GT(differentRows, 0);  // the picture is not its own mirror image
}

TEST_F(PointLayerTest, TheIndexListFollowsTheDisplayFlags) {
    const auto text = secondPass();
    PointGraphicData& layer = layerOf(*text, 1);
    for (const auto& item : layer.arTxtData) item->bIsDispIcon = item->bIsDispText = false;
    layer.makeVertexIndex();
    EXPECT_TRUE(layer.psVertexIndex.empty());

    TxtGraphicData& mark = *layer.arTxtData[1];
    mark.bIsDispText = true;  // its text shows, its icon does not: both parts are drawn
    layer.makeVertexIndex();
    EXPECT_EQ(layer.psVertexIndex, (std::vector<uint16_t>{4, 5, 6, 5, 6, 7, 8, 9, 10, 9, 10, 11}));
    mark.bIsDispText = false;
    mark.bIsDispIcon = true;
    layer.makeVertexIndex();
    EXPECT_EQ(layer.psVertexIndex, (std::vector<uint16_t>{4, 5, 6, 5, 6, 7}));
}

// Layers drawn with the point program on a real frame of 320 x 480 points.
class PointLayerFrameTest : public labeltest::LabelsSuite {
  protected:
    void SetUp() override {
        DrawParaInterface::setMapViewDrawMode(1);  // a dark clear colour
        layer_->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
        renderer_.hooks().drawScreen = [this](float, float, const ShaderDrawPar&, const ShaderDrawPar&,
                                              const ShaderDrawPar& point, const ShaderDrawPar&) {
            glUseProgram(point.programID);
            ProgramShaderBase::setShaderDrawPar_drawPar(point, view_);
            glUniform1i(point.typeHandle, drawn_ && drawn_->isAlongRoadLayer() ? 3 : 2);
            glUniform1f(point.lineWidthHandle, 1.0f);
            MapDrawPar par{view_, point};
            if (drawn_) drawn_->draw_sfactor_dfactor(par, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            return 0;
        };
        ASSERT_TRUE(renderer_.setLayer(layer_)) << renderer_.lastError();
    }

    void TearDown() override { DrawParaInterface::setMapViewDrawMode(0); }

    void draw(PointGraphicData& layer) {
        drawn_ = &layer;
        renderer_.fireDrawMapEvent();
        renderer_.render(nullptr);
    }
    // The frame at a view pixel from the centre, y up.
    pellox::gfx::Pixel pixelAt(float x, float y) const {
        const pellox::gfx::Image& frame = layer_->contents();
        const double sx = frame.pixelWidth() / double(renderer_.frameWidth());
        const double sy = frame.pixelHeight() / double(renderer_.frameHeight());
        return frame.pixelAt(static_cast<int>((renderer_.frameWidth() / 2 + x) * sx),
                             static_cast<int>((renderer_.frameHeight() / 2 - y) * sy));
    }
    // Pixels of a row (view pixels -25 to 25 at height y) that differ from the dark
    // night-time clear colour.
    int span(float y) const {
        int n = 0;
        for (int x = -25; x <= 25; ++x) {
            const pellox::gfx::Pixel p = pixelAt(static_cast<float>(x), y);
            if (std::abs(p.r - 40) + std::abs(p.g - 52) + std::abs(p.b - 64) > 60) ++n;
        }
        return n;
    }

    std::shared_ptr<pellox::gl::DrawingLayer> layer_ = std::make_shared<pellox::gl::DrawingLayer>();
    MapGLRender renderer_;
    MapViewDrawPar view_ = viewAt(200, 3.0);
    PointGraphicData* drawn_ = nullptr;
};

// The start pin, 30 x 40: a round head above a pointed foot, on the view centre.
std::shared_ptr<TxtGraphicData> startPin() {
    auto pin = std::make_shared<TxtGraphicData>();
    pin->sKind = 0xC0100000;
    pin->bIsOverlay = 1;
    pin->bIconScale = 0xE0;
    pin->bIsDispIcon = true;
    pin->stIconSize = {30, 40};
    auto part = std::make_shared<SubTxtData>();
    part->sPointX = kLon;
    part->sPointY = kLat;
    pin->arSubTxts.push_back(part);
    return pin;
}

TEST_F(PointLayerFrameTest, AnIconStandsUprightOnTheFrameAndHidesWithItsItem) {
    PointGraphicData pins;
    auto pin = startPin();
    const pellox::gfx::Image picture = PointGraphicData::getIconUIImage(*pin);
    ASSERT_EQ(picture.pixelWidth(), 30);
    ASSERT_EQ(picture.pixelHeight(), 40);
    pins.arTxtData.push_back(pin);
    pins.analysis();
    draw(pins);
    // Upright, the head is wide near the top of the quad and the foot narrow near its bottom.
    EXPECT_GT(span(12), 18);
    EXPECT_GT(span(-15), 0);
    EXPECT_LT(span(-15), 10);
    EXPECT_EQ(span(25), 0);

    pin->bIsDispIcon = false;  // every item hidden: nothing is drawn
    draw(pins);
    EXPECT_EQ(span(12), 0);
    EXPECT_EQ(span(-15), 0);
}

TEST_F(PointLayerFrameTest, ALayerDroppedOnAnotherThreadGivesBackOnlyItsOwnContextsAtlas) {
    // As the parse thread drops an evicted block's layer, perhaps after the map's view was
    // set up again: Mesa numbers names from 1 in each context, so the layer's old atlas
    // number names some of the new context's textures.
    TextureDataPool* pool = TextureDataPool::Instance();
    for (const bool newContext : {false, true}) {
        SCOPED_TRACE(newContext ? "after a new context" : "in the context it drew in");
        auto pins = std::make_unique<PointGraphicData>();
        pins->arTxtData.push_back(startPin());
        pins->analysis();
        draw(*pins);
        drawn_ = nullptr;  // the layer is the parse thread's from here on
        const GLuint atlas = pins->textureIndex;
        ASSERT_NE(0u, atlas);
        ASSERT_LT(atlas, 64u);
        if (newContext) {
            ASSERT_TRUE(renderer_.setLayer(layer_)) << renderer_.lastError();
        }
        pool->deleteData();  // what earlier layers left
        std::vector<GLuint> live(atlas + 1);
        glGenTextures(static_cast<GLsizei>(live.size()), live.data());
        for (GLuint name : live) glBindTexture(GL_TEXTURE_2D, name);
        glBindTexture(GL_TEXTURE_2D, 0);

        std::thread([&] { pins.reset(); }).join();
        EXPECT_EQ(1u, pool->getTextureIndexCnt());
        pool->deleteData();
        for (GLuint name : live) EXPECT_TRUE(glIsTexture(name)) << name;
        if (!newContext) {
            EXPECT_FALSE(glIsTexture(atlas));
        }
        glDeleteTextures(static_cast<GLsizei>(live.size()), live.data());
    }
}

TEST_F(PointLayerFrameTest, RoadNamesKeepTheirQuadsUntilTheMapTurnsOrTheLabelsAreLaidOut) {
    // A road with two bends close to the name's centre: its quads depend on the scale.
    PointGraphicData roads;
    auto name = std::make_shared<TxtGraphicData>();
    name->sKind = 0xE101;
    name->bIsAlongRoadTxt = true;
    name->bIsDispText = true;
    name->stFontInf.iFontW = 20;
    name->strFullTxt = "大街";
    for (const char* c : {"大", "街"}) {
        auto p = std::make_shared<SubTxtData>();
        p->txtType = kSubTxtAlongChar;
        p->strText = c;
        name->arSubTxts.push_back(p);
    }
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{-600, 0}, {0, 0}, {0, 60}, {600, 60}}) {
        name->pointX.push_back(kLon + x);
        name->pointY.push_back(kLat + y);
    }
    name->calcCenterPosition_arPointY(name->pointX, name->pointY);
    roads.arTxtData.push_back(name);
    roads.analysis();
    ASSERT_TRUE(roads.pfOffsetData.empty());

    draw(roads);
    const std::vector<float> first = roads.pfOffsetData;
    ASSERT_EQ(first.size(), 24u);
    view_ = viewAt(100, 12.0);  // zoomed out: the name now reaches round the bend
    draw(roads);
    EXPECT_EQ(roads.pfOffsetData, first);
    view_ = viewAt(100, 12.0, 0.05);
    draw(roads);
    EXPECT_EQ(roads.pfOffsetData, first);
    view_ = viewAt(100, 12.0, 0.2);
    draw(roads);
    EXPECT_NE(roads.pfOffsetData, first);
    const std::vector<float> turned = roads.pfOffsetData;
    view_ = viewAt(200, 3.0, 0.2);  // zoomed back in, same turn
    draw(roads);
    EXPECT_EQ(roads.pfOffsetData, turned);
    roads.markLaidOut();
    draw(roads);
    std::vector<float> want;
    for (const GeoPoint& p : name->calcVerticeOffsets_viewpar(name->calcVerticePointsOfAlongLine(view_), view_))
        want.insert(want.end(), {p.fX, p.fY, 0.0f});
    EXPECT_EQ(roads.pfOffsetData, want);
    EXPECT_NE(want, turned);
}

}  // namespace
