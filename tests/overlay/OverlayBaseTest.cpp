// The overlay record, its copy, its bubble item, the rounded rectangle of the popups and
// the shared popup delegate.
#include <gtest/gtest.h>

#include <memory>

#include "OverlayTestEnv.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/base/BMKPoiOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

using namespace overlaytest;

class OverlayBaseTest : public OverlaySuite {};

TEST_F(OverlayBaseTest, ANewOverlayShowsAtEveryScaleAndAnchorsItsBubbleWithCode4) {
    BMKOverlayBase overlay;
    // The map's scale table ends at 1000000, so a limit of 5000000 hides the overlay at none of
    // its scales.
    EXPECT_EQ(overlay.iOverlayDispScale(), 5000000);
    EXPECT_EQ(overlay.overlayBubblePosition(), 4);
    EXPECT_EQ(overlay.ulIconKind(), 0u);
    EXPECT_EQ(overlay.bCanSelect(), 0);
    EXPECT_EQ(overlay.popupDelegate(), nullptr);
}

TEST_F(OverlayBaseTest, ACopyHasItsOwnTextsAndPositionAndSharesTheDelegate) {
    auto source = overlayAt(kStarPin, "天安门", 5, 6);
    source->setAddrName("东城区");
    source->setTelNum("010-1234");
    source->setStrLeftIcon("button_bleb_left.png");
    source->setStrRightIcon("button_bleb_right.png");
    source->setPopupDelegate(&BMKOverlayDelegate::Instance());
    source->setIOverlayDispScale(50000);
    source->setOverlayBubbleType(3);
    source->setDist(1200);

    // Source and copy are compared as pointers first, since the equal fields below would also hold
    // if the same object came back.
    const std::shared_ptr<BMKOverlayBase> copy = source->copyWithZone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->strTitle(), "天安门");
    EXPECT_EQ(copy->addrName(), "东城区");
    EXPECT_EQ(copy->telNum(), "010-1234");
    EXPECT_EQ(copy->strLeftIcon(), "button_bleb_left.png");
    EXPECT_EQ(copy->strRightIcon(), "button_bleb_right.png");
    // The delegate is compared by address: the copy points to the same object, so a change of
    // listener there affects both overlays.
    EXPECT_EQ(copy->popupDelegate(), &BMKOverlayDelegate::Instance());
    EXPECT_EQ(copy->ulIconKind(), kStarPin);
    EXPECT_EQ(copy->iOverlayDispScale(), 50000);
    EXPECT_EQ(copy->overlayBubbleType(), 3);
    EXPECT_EQ(copy->dist(), 1200u);

    // Dragging the copy leaves the source where it was.
    copy->setCoor(GeoLocation(kLon + 500, kLat));
    copy->setStrTitle("新位置");
    EXPECT_EQ(source->coor(), GeoLocation(kLon + 5, kLat + 6));
    EXPECT_EQ(source->strTitle(), "天安门");
}

TEST_F(OverlayBaseTest, TheBubbleItemCarriesIconTitleAndButtons) {
    const pellox::gfx::Image icon = ViewLibrary::GetBitmap(kStarPin);
    // Without a bitmap the expected sizes would all be zero and the cases with and without an icon
    // could not be told apart.
    ASSERT_FALSE(icon.isNull());
    struct Case {
        uint32_t kind;
        bool animated;
        float width, height;
    };
    const float w = static_cast<float>(icon.pixelWidth()), h = static_cast<float>(icon.pixelHeight());
    // Animation triples both sides of the icon. The own-position kind has no icon size to
    // multiply, so it stays 0 x 0 either way.
    for (const Case& c : {Case{kStarPin, false, w, h}, Case{kStarPin, true, 3 * w, 3 * h},
                          Case{kOverlayOwnPositionKind, false, 0, 0}, Case{kOverlayOwnPositionKind, true, 0, 0}}) {
        const auto overlay = overlayAt(c.kind, "标题");
        const auto item = BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlay, c.animated);
        EXPECT_EQ(item->stIconSize.width, c.width) << std::hex << c.kind << " " << c.animated;
        EXPECT_EQ(item->stIconSize.height, c.height) << std::hex << c.kind << " " << c.animated;
    }

    auto overlay = overlayAt(kStarPin, "标题", 7, 8);
    overlay->setBDispLeftIcon(1);
    overlay->setBDispRightIcon(0);
    // The button type is set although the button is hidden, to show that the item then carries
    // code 0 instead of passing the type on.
    overlay->setIRightIconType(0xC0100005);
    auto item = BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlay, false);
    EXPECT_EQ(item->sKind, kStarPin);
    EXPECT_TRUE(item->bIsDispIcon);
    EXPECT_TRUE(item->bCanSelect);
    EXPECT_EQ(item->bIsOverlay, 1);
    EXPECT_EQ(item->strFullTxt, "标题");
    // A hidden button keeps its slot, so the order is fixed: icon at 0, title at 1, right button
    // at 2. The size is asserted before those indexes are used.
    ASSERT_EQ(item->arSubTxts.size(), 3u);
    for (const auto& part : item->arSubTxts) EXPECT_EQ(GeoLocation(part->sPointX, part->sPointY), overlay->coor());
    EXPECT_EQ(item->arSubTxts[0]->txtType, kSubTxtIcon);
    EXPECT_EQ(item->arSubTxts[0]->bDispTxtData, 1);
    EXPECT_EQ(item->arSubTxts[1]->txtType, kSubTxtPlain);
    EXPECT_EQ(item->arSubTxts[1]->strText, "标题");
    EXPECT_EQ(item->arSubTxts[2]->bDispTxtData, 0) << "no right button";
    EXPECT_EQ(item->arSubTxts[2]->iSubDataCode, 0);

    overlay->setBDispRightIcon(1);
    // The item is a snapshot taken when it is made, so it has to be made again after the overlay
    // changes.
    item = BMKPoiOverlay::makeOneBubbleTxtData_animated(*overlay, false);
    EXPECT_EQ(item->arSubTxts[2]->bDispTxtData, 1);
    EXPECT_EQ(item->arSubTxts[2]->iSubDataCode, 0xC0100005);
}

TEST_F(OverlayBaseTest, AGroupBecomesOneGraphicOnItsOwnTexture) {
    fileGroup(kOverlayOwnPosition, {overlayAt(kStarPin, "甲"), overlayAt(kRedPin, "乙", 100)});
    const BubbleGraphicList* graphics = BMKOverlayMng::Instance().getBubbleGraphicData(kOverlayOwnPosition);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->size(), 1u);
    // Kept alive here, so that the rebuild's graphic cannot take its place in memory.
    const std::shared_ptr<PointGraphicData> first = graphics->front();
    EXPECT_FALSE(first->bIsUseCacheTexture);
    ASSERT_EQ(first->arTxtData.size(), 2u);
    // Two items of three parts make six quads of four vertices each, 24 in all.
    EXPECT_EQ(first->iVertexCnt, 4 * 6) << "three parts per item";
    EXPECT_GT(first->iWidth, 0);
    EXPECT_FALSE(first->textureData.empty()) << "its own atlas, until the first draw";

    // A rebuild replaces the graphic with a new one on a texture of its own.
    BMKOverlayBase::makeBubbleGraphicData(kOverlayOwnPosition);
    // The list is looked up again because the rebuild changes what the manager holds, and the
    // earlier pointer may no longer be good.
    graphics = BMKOverlayMng::Instance().getBubbleGraphicData(kOverlayOwnPosition);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->size(), 1u);
    const PointGraphicData& rebuilt = *graphics->front();
    EXPECT_NE(&rebuilt, first.get());
    EXPECT_FALSE(rebuilt.bIsUseCacheTexture);
    EXPECT_EQ(rebuilt.arTxtData.size(), 2u);
    EXPECT_FALSE(rebuilt.textureData.empty()) << "its own atlas";
}

TEST_F(OverlayBaseTest, RoundedRectanglesWithAZeroCornerArePlain) {
    const pellox::gfx::Rect rect(10, 20, 100, 40);
    for (float corner : {0.0f, 8.0f}) {
        pellox::gfx::GraphicsContext context;
        context.translateCTM(3, 4);
        // In the plain case only the corner width is zero and the height is 5, so one zero side is
        // enough to get square corners.
        BMKOverlayBase::addRoundedRectToPath_rect_width_height(context, rect, corner, corner == 0 ? 5.0f : corner);
        // The translation by (3, 4) moves the origin from (10, 20) to (13, 24); the size stays the
        // same, rounded or not.
        EXPECT_EQ(context.pathBoundingBox(), pellox::gfx::Rect(13, 24, 100, 40)) << corner;
        // The corner point is inside the plain rectangle only.
        EXPECT_EQ(context.pathContainsPoint({13.5, 24.5}), corner == 0.0f) << corner;
        EXPECT_TRUE(context.pathContainsPoint({63, 44}));
        // The state is as it was: a point added now is only translated.
        context.beginPath();
        context.moveToPoint(1, 1);
        // (1, 1) lands on (4, 5) through the translation alone. A scale left over from drawing the
        // corners would put it somewhere else.
        EXPECT_EQ(context.currentPoint(), (pellox::gfx::Point{4, 5})) << corner;
    }
}

// Keeps the taps in order of arrival with the bare overlay pointers, so an overlay must outlive
// the checks made on it.
class RecordingScreen : public MapPaoPaoClickProtocol {
  public:
    void mapClickPaoPao_type_position(BMKOverlayBase* overlay, int type, int position) override {
        taps.push_back({overlay, type, position});
    }
    struct Tap {
        BMKOverlayBase* overlay;
        int type, position;
    };
    std::vector<Tap> taps;
};

TEST_F(OverlayBaseTest, TheSharedDelegatePassesButtonsOnWithTheLastPopupType) {
    BMKOverlayDelegate& delegate = BMKOverlayDelegate::Instance();
    BMKOverlayBase overlay;
    // The delegate is shared by the process, so any listener is cleared first to make the call
    // without one meaningful.
    delegate.setPopupOverlay_delegate(nullptr);
    delegate.onPopupOverlayLeft(&overlay);  // nobody listening: nothing

    RecordingScreen screen;
    delegate.setPopupOverlay_delegate(&screen);
    // The type is kept in the delegate and read when a button is pressed, so it holds for the left
    // and middle taps until the next setType.
    delegate.setType(kOverlayPopupRouteDest);
    delegate.onPopupOverlayLeft(&overlay);
    delegate.onPopupOverlayMid(&overlay);
    delegate.setType(kOverlayPopupLabel);
    delegate.onPopupOverlayRight(&overlay);
    // The delegate holds a plain pointer to the screen, which lives on this stack frame, so it
    // must be cleared before the test returns.
    delegate.setPopupOverlay_delegate(nullptr);
    ASSERT_EQ(screen.taps.size(), 3u);
    EXPECT_EQ(screen.taps[0].position, 0);
    EXPECT_EQ(screen.taps[0].type, kOverlayPopupRouteDest);
    EXPECT_EQ(screen.taps[1].position, 1);
    EXPECT_EQ(screen.taps[2].position, 2);
    EXPECT_EQ(screen.taps[2].type, kOverlayPopupLabel);
    EXPECT_EQ(screen.taps[2].overlay, &overlay);
}

}  // namespace
