// Guidance and search-result bubbles: their two atlases and the icon file behind them,
// bubbles standing on their points, kinds the atlases lack, and the guide-point popup.
#include <gtest/gtest.h>

#include <set>

#include "RouteTestEnv.h"
#include "engine/icon/IconMgr.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/route/BMKRGOverlay.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "overlay/texture/RGTextureMng.h"
#include "overlay/texture/SrcTextureMng.h"

namespace {

using namespace overlaytest;

// Builds guide-point and search-result overlays around a fixed position, hands them to the shared
// overlay manager, and checks the graphics that come out. The usual path is to store a list under
// an overlay type, have the overlay class build that type's graphic, then read the graphic back
// from the manager. Pictures are compared by texture coordinates: a quad shows the right icon when
// its eight values equal those of the expected atlas entry. The atlas singletons and the icon file
// are also checked directly, and the popup test finds bubbles by position.
class GuideBubbleTest : public OverlaySuite {
  protected:
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
};

// The offsets are in the units of GeoLocation, added to the common base position, so a test can
// tell its points apart by position alone.
std::shared_ptr<BMKRGOverlay> guidePoint(uint32_t icon, uint32_t inside, int32_t dx, int32_t dy) {
    auto overlay = std::make_shared<BMKRGOverlay>();
    overlay->setUlIconKind(icon);
    overlay->setIInsideIconCode(inside);
    overlay->setCoor(GeoLocation(kLon + dx, kLat + dy));
    overlay->setBCanSelect(1);
    return overlay;
}

// Results share the bubble as icon kind and differ in class code, which is what selects the
// picture inside.
std::shared_ptr<BMKSrcOverlay> result(uint32_t classCode, int32_t dx) {
    auto overlay = std::make_shared<BMKSrcOverlay>();
    overlay->setUlIconKind(kOverlayBubbleKind);
    overlay->setUlClassCode(classCode);
    overlay->setCoor(GeoLocation(kLon + dx, kLat));
    return overlay;
}

// The eight texture coordinates of an atlas entry, and of a group's item.
std::vector<float> entryCoords(const PointGraphicData& graphic, size_t entry) {
    // An entry is four corners of two coordinates, so entry 1 covers floats 8 to 15. The same
    // stride holds for an atlas and for a built group, which lets the two be compared.
    return {graphic.pfTextureData.begin() + static_cast<ptrdiff_t>(entry * 8),
            graphic.pfTextureData.begin() + static_cast<ptrdiff_t>(entry * 8 + 8)};
}

TEST_F(GuideBubbleTest, EveryKindOfBothAtlasesIsInTheIconFile) {
    int32_t user = -1;
    uint32_t media = 0;
    // The lookups below need both ids, so a failure here ends the test instead of reporting each
    // kind as missing.
    ASSERT_EQ(IconMgr_CreateUserID(&user), ICON_OK);
    ASSERT_EQ(IconMgr_GetMediaID(&media), ICON_OK);
    std::vector<uint32_t> kinds = RGTextureMng::allKinds();
    kinds.insert(kinds.end(), SrcTextureMng::allKinds().begin(), SrcTextureMng::allKinds().end());
    // The bubble they are drawn into, and the guide icons that take the first picture.
    kinds.insert(kinds.end(), {kOverlayBubbleKind, 0xC0100013, 0xC010020B, 0xC0100012});
    for (const uint32_t kind : kinds) {
        // A failed lookup doesn't stop the loop, so one run lists every missing kind in hex.
        IconRecord_t record;
        EXPECT_EQ(IconMgr_GetPoiIcon(user, media, kind, &record), ICON_OK) << std::hex << kind;
    }
    EXPECT_EQ(RGTextureMng::allKinds().size(), 20u);
    EXPECT_EQ(SrcTextureMng::allKinds().size(), 119u);
}

TEST_F(GuideBubbleTest, AtlasesIndexEachKindAtItsLaterEntry) {
    const RGTextureMng& rg = RGTextureMng::Instance();
    ASSERT_EQ(rg.RGTexture()->arTxtData.size(), 20u);
    // One fewer than the 20 entries: a kind listed twice keeps a single key, and the later entry
    // wins.
    EXPECT_EQ(rg.dicRGVertexIndex().size(), 19u);
    // The stored value is an offset into the texture floats, not an entry number: entry 9 gives
    // 72.
    EXPECT_EQ(rg.dicRGVertexIndex().at(0xC010020C), 9 * 8);
    EXPECT_EQ(rg.dicRGVertexIndex().at(0xC0100002), 19 * 8);
    // The start, destination and stop icons stand alone; the others sit in the bubble.
    for (const uint32_t kind : {0xC0100000u, 0xC0100001u, 0xC0100002u, 0xC0100007u})
        EXPECT_FALSE(RGTextureMng::bIsIconCompose(kind)) << std::hex << kind;
    for (const uint32_t kind : {0xC0100003u, 0xC0100005u, 0xC0100006u, 0xC0100200u, 0xC010020Cu, 0x0D172F80u})
        EXPECT_TRUE(RGTextureMng::bIsIconCompose(kind)) << std::hex << kind;
    const PointGraphicData& atlas = *rg.RGTexture();
    // An icon that stands alone is its entry's main kind with no inner graphic. A composed one has
    // the bubble as main kind and the icon as inner graphic, as entry 1 shows.
    EXPECT_EQ(atlas.arTxtData[17]->sKind, 0xC0100000u);
    EXPECT_EQ(atlas.arTxtData[17]->sGraphicKind, 0u);
    EXPECT_EQ(atlas.arTxtData[1]->sKind, kOverlayBubbleKind);
    EXPECT_EQ(atlas.arTxtData[1]->sGraphicKind, 0xC0100005u);

    const SrcTextureMng& src = SrcTextureMng::Instance();
    // Again one fewer than the entries, 118 keys for 119, with offsets counted in floats: the last
    // entry, 118, gives 944.
    EXPECT_EQ(src.dicSrcVertexIndex().size(), 118u);
    EXPECT_EQ(src.dicSrcVertexIndex().at(0x0D17BF87), 108 * 8);
    EXPECT_EQ(src.dicSrcVertexIndex().at(0xC0100014), 118 * 8);
    EXPECT_NE(src.SrcTexture()->sharedTextureData, nullptr);
}

TEST_F(GuideBubbleTest, BubblesStandOnTheirPointsWithTheirInnerIcons) {
    // One point for each way of choosing a picture: an inner icon with its own entry, a pin that
    // stands alone, and an inner icon the atlas lacks.
    const OverlayList group = {guidePoint(kOverlayBubbleKind, 0xC0100206, 0, 0),
                               guidePoint(0xC0100000, 0, 300, 0), guidePoint(kOverlayBubbleKind, 0xC0100013, 0, 300)};
    manager.addBubbleData_datas(kOverlayDriveGuidePoints, group);
    // The graphic is built from what the manager holds at this moment, so the overlays have to be
    // added first.
    BMKRGOverlay::makeBubbleGraphicData(kOverlayDriveGuidePoints);
    const BubbleGraphicList* graphics = manager.getBubbleGraphicData(kOverlayDriveGuidePoints);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->size(), 1u);
    const PointGraphicData& g = *graphics->front();
    const RGTextureMng& rg = RGTextureMng::Instance();
    EXPECT_TRUE(g.bIsUseCacheTexture);
    // The group draws from the atlas's own texture data, which is why one graphic can serve three
    // different pictures.
    EXPECT_EQ(g.sharedTextureData, rg.RGTexture()->sharedTextureData);
    // Three quads of four vertices, each split into two triangles: 3 x 4 = 12 vertices and 3 x 6 =
    // 18 indices.
    EXPECT_EQ(g.iVertexCnt, 12);
    EXPECT_EQ(g.iVertexIndexCnt, 18);
    // Pictures: the entry of the inner icon, the start pin's own, and the first entry for
    // a guide icon without one of its own.
    EXPECT_EQ(entryCoords(g, 0), entryCoords(*rg.RGTexture(), 8));
    EXPECT_EQ(entryCoords(g, 1), entryCoords(*rg.RGTexture(), 17));
    EXPECT_EQ(entryCoords(g, 2), entryCoords(*rg.RGTexture(), 0));
    // Each quad: centred across, its lower edge on the anchor, the size of its entry.
    for (size_t i = 0; i < 3; ++i) {
        // Twelve floats per quad, x, y and z for four corners. Floats 0 and 3 are the x of the
        // first two corners, 1 and 7 the y of the first and third.
        const float* o = &g.pfOffsetData[i * 12];
        const float left = o[0], right = o[3];
        // Taking the minimum and maximum keeps the check independent of whether the quad starts at
        // its top or bottom edge.
        const float low = std::min(o[1], o[7]), high = std::max(o[1], o[7]);
        EXPECT_FLOAT_EQ(left, -right) << i;
        EXPECT_FLOAT_EQ(low, 0.0f) << i;
        EXPECT_GT(high, 20.0f) << i;
    }
    // The quad is centred on its anchor, so twice the right-hand offset is the full width.
    const float bubbleWidth = g.pfOffsetData[3] * 2;
    const float pinWidth = g.pfOffsetData[12 + 3] * 2;
    EXPECT_NE(bubbleWidth, pinWidth);
    EXPECT_FLOAT_EQ(g.pfVertexData[12], 300.0f);  // the pin's anchor, from the first's

    // Rebuilt without overlays: one empty graphic.
    manager.removeAnnotationsByType(kOverlayDriveGuidePoints);
    BMKRGOverlay::makeBubbleGraphicData(kOverlayDriveGuidePoints);
    // The list still holds one graphic after the overlays are gone, so reading its front stays
    // valid.
    ASSERT_EQ(manager.getBubbleGraphicData(kOverlayDriveGuidePoints)->size(), 1u);
    EXPECT_TRUE(manager.getBubbleGraphicData(kOverlayDriveGuidePoints)->front()->arTxtData.empty());
}

TEST_F(GuideBubbleTest, ASearchResultOfAnUnknownClassShowsTheFirstPicture) {
    manager.addBubbleData_datas(kOverlayNameSearch, {result(0x0D174300, 0), result(0x0D17FFFF, 100)});
    BMKSrcOverlay::makeBubbleGraphicData(kOverlayNameSearch);
    const PointGraphicData& g = *manager.getBubbleGraphicData(kOverlayNameSearch)->front();
    const PointGraphicData& atlas = *SrcTextureMng::Instance().SrcTexture();
    EXPECT_EQ(entryCoords(g, 0), entryCoords(atlas, 24));
    EXPECT_EQ(entryCoords(g, 1), entryCoords(atlas, 0));
    // The two pictures must differ, or the check after the highlight could not show that the order
    // changed.
    EXPECT_NE(entryCoords(g, 0), entryCoords(g, 1));
    // The highlight rebuild goes through the overlay's own class.
    const auto overlay = manager.getOnePOIOverlay_index(kOverlayNameSearch, 0);
    // Highlighting moves the overlay to the end of the group: the known class, first until now, is
    // expected second in the rebuilt graphic.
    manager.highlightedDisp_overlayType(overlay, kOverlayNameSearch);
    const PointGraphicData& again = *manager.getBubbleGraphicData(kOverlayNameSearch)->front();
    EXPECT_TRUE(again.bIsUseCacheTexture);
    EXPECT_EQ(entryCoords(again, 1), entryCoords(atlas, 24));
}

TEST_F(GuideBubbleTest, CopiesKeepTheirOwnFields) {
    auto point = guidePoint(kOverlayBubbleKind, 0xC0100202, 5, 6);
    point->setIType(kRGTypeDriveGuide);
    // The cast yields null if the copy is only of the base class, so it checks the copy's type
    // before its fields.
    const auto copy = std::dynamic_pointer_cast<BMKRGOverlay>(point->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->iType(), kRGTypeDriveGuide);
    EXPECT_EQ(copy->iInsideIconCode(), 0xC0100202u);
    EXPECT_EQ(copy->coor(), point->coor());
    auto found = result(0x0D174300, 7);
    found->setIType(13);
    found->setDataIndex(4);
    const auto same = std::dynamic_pointer_cast<BMKSrcOverlay>(found->copyWithZone());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->iType(), 13);
    EXPECT_EQ(same->dataIndex(), 4);
    EXPECT_EQ(same->ulClassCode(), 0x0D174300u);
}

TEST_F(GuideBubbleTest, WithAStopChosenOnlyStopsOpenTheirPopup) {
    routetest::FakeRouteSource source;
    auto step = guidePoint(kOverlayBubbleKind, 0xC0100006, 0, 0);
    auto stop = guidePoint(kRGBusStopKind, 0, 500, 0);
    stop->setStrTitle("中街站");
    manager.addBubbleData_datas(kOverlayBusRoute, {step, stop});
    BMKRGOverlay::makeBubbleGraphicData(kOverlayBusRoute);

    source.chosenStop = 0;
    // This has to run before the stop's popup is opened, since an open popup would hide whether
    // the step was refused.
    BMKRGOverlay::makeGuideNotePopup_category(step->coor(), kOverlayBusRoute);
    EXPECT_EQ(manager.popupOverlay().popupData(), nullptr);
    BMKRGOverlay::makeGuideNotePopup_category(stop->coor(), kOverlayBusRoute);
    ASSERT_NE(manager.popupOverlay().popupData(), nullptr);
    EXPECT_EQ(manager.popupOverlay().getPopupTitle(), "中街站");
    EXPECT_EQ(manager.popupOverlay().getPopupPoint(), stop->coor());

    // No stop chosen: a step opens its popup; a point beside every bubble opens nothing.
    manager.deleteOverlayPopup();
    source.chosenStop = -1;
    // One unit east of the step is already a miss: the position must match a bubble's exactly.
    BMKRGOverlay::makeGuideNotePopup_category(GeoLocation(kLon + 1, kLat), kOverlayBusRoute);
    EXPECT_EQ(manager.popupOverlay().popupData(), nullptr);
    BMKRGOverlay::makeGuideNotePopup_category(step->coor(), kOverlayBusRoute);
    ASSERT_NE(manager.popupOverlay().popupData(), nullptr);
    EXPECT_EQ(manager.popupOverlay().getPopupClassCode(), kOverlayBubbleKind);
    EXPECT_EQ(manager.popupOverlay().baseOverlay(), nullptr);
}

}  // namespace
