// What a tap selects: the grown hit rectangle of an icon, the list of overlapping
// overlays with the tapped one first and brought to the top, the icon drawn on top when
// keys overlap, the own position, and a label of the map becoming the popup's overlay.
#include <gtest/gtest.h>

#include <cmath>

#include "OverlayTestEnv.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/base/BMKPoiOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/popup/BMKPopupOverlay.h"

namespace {

using namespace overlaytest;

// Taps are sent to the one shared BMKOverlayMng, and each test checks both the code the tap
// returns and what a RecordingDelegate collected. A test files its groups with fileGroup first and
// creates the delegate before the tap whose selection it reads. Taps and overlay offsets are both
// measured from kLon, kLat, so an overlay filed at 40 is met by a tap at x 40. Groups stay in the
// manager between the taps of a test, which is why some tests call resetOverlays halfway. Labels
// are not filed: they are handed in with the tap.
constexpr int32_t kScale = 200;

class HitTestTest : public OverlaySuite {
  protected:
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    // The view's scale is fixed, so a display limit of kScale / 2, or 100, hides an overlay here.
    const MapViewDrawPar view = viewAt(kScale);

    int tap(float x, float y, const OverlayLabelLayers& labels = {}) {
        return manager.tapEvent_poiDatas_WithViewPar(GeoPoint{x, y}, labels, view);
    }
    // The drawn size of an icon kind in pixels.
    static SizeF iconSize(uint32_t kind) {
        const pellox::gfx::Image icon = ViewLibrary::GetBitmap(kind);
        return {static_cast<float>(icon.pixelWidth()), static_cast<float>(icon.pixelHeight())};
    }
    static std::vector<std::string> titles(const OverlayList& overlays) {
        std::vector<std::string> out;
        for (const auto& o : overlays) out.push_back(o->strTitle());
        return out;
    }
};

// The distances 20 and 30 lie on either side of the 25 pixel margin. The 5 pixels to spare keep
// the half pixel lost by flooring halfW from deciding a case: a 31 pixel wide icon gives halfW 15
// and taps at 35 and 45, while the limit is near 40.
TEST_F(HitTestTest, ATapSelectsAnIconFromUpTo25PixelsBeyondItsEdge) {
    const SizeF size = iconSize(kStarPin);
    // Each case is computed from this size; with an empty image they would measure the margin
    // alone.
    ASSERT_GT(size.width, 10.0f);
    const float halfW = std::floor(size.width / 2), halfH = size.height / 2;
    struct Case {
        float x, y;
        bool selects;
    };
    const Case cases[] = {
        {0, 0, true},
        {halfW + 20, 0, true},
        {-(halfW + 20), 0, true},
        {0, halfH + 20, true},
        {0, -(halfH + 20), true},
        {halfW + 20, halfH + 20, true},
        {halfW + 30, 0, false},
        {-(halfW + 30), 0, false},
        {0, halfH + 30, false},
        {0, -(halfH + 30), false},
    };
    fileGroup(kOverlayNameSearch, {overlayAt(kStarPin, "店")});
    for (const Case& c : cases) {
        // A new delegate for each case starts with no selections, so the count expected below is 1
        // or 0 and not a running total.
        RecordingDelegate delegate;
        const int result = tap(c.x, c.y);
        EXPECT_EQ(result, c.selects ? kOverlayTapOverlay : kOverlayTapNothing) << c.x << ", " << c.y;
        ASSERT_EQ(delegate.selections.size(), c.selects ? 1u : 0u) << c.x << ", " << c.y;
        if (c.selects) {
            EXPECT_EQ(delegate.selections[0].key, kOverlayNameSearch);
            EXPECT_EQ(titles(delegate.selections[0].overlays), std::vector<std::string>{"店"});
        }
    }
}

TEST_F(HitTestTest, OverlappingIconsListTheNearestFirstAndBringItToTheTop) {
    // Three icons in a row, 8 pixels apart; the tap is nearest the middle one.
    fileGroup(kOverlayAroundSearch,
              {overlayAt(kStarPin, "西", -8), overlayAt(kStarPin, "中", 0), overlayAt(kStarPin, "东", 8)});
    RecordingDelegate delegate;
    EXPECT_EQ(tap(1, 0), kOverlayTapOverlay);
    ASSERT_EQ(delegate.selections.size(), 1u);
    // Only the tapped overlay moves to the front; the others keep their filing order. From x 1 the
    // distances are 9, 1 and 7, so 东 is nearer than 西 and still comes after it.
    EXPECT_EQ(titles(delegate.selections[0].overlays), (std::vector<std::string>{"中", "西", "东"}));
    // Drawn last, over its neighbours: the group and its graphic end with it.
    EXPECT_EQ(titles(*manager.getBubbleOverlayData(kOverlayAroundSearch)),
              (std::vector<std::string>{"西", "东", "中"}));
    const BubbleGraphicList& graphics = *manager.getBubbleGraphicData(kOverlayAroundSearch);
    ASSERT_EQ(graphics.size(), 1u);
    EXPECT_EQ(graphics[0]->arTxtData.back()->strFullTxt, "中");
}

TEST_F(HitTestTest, OverlaysNotSelectableOrHiddenByTheScaleAreNeverListed) {
    // The tap at 6 falls exactly on this overlay and 3 pixels from the unselectable one, while 近
    // is the farthest. That 近 alone is listed therefore comes from the flags and limits, not from
    // distance.
    auto hidden = overlayAt(kStarPin, "远", 6);
    hidden->setIOverlayDispScale(kScale / 2);
    fileGroup(kOverlayAroundSearch, {overlayAt(kStarPin, "近"), overlayAt(kStarPin, "不可选", 3, 0, false), hidden});
    RecordingDelegate delegate;
    EXPECT_EQ(tap(6, 0), kOverlayTapOverlay);
    ASSERT_EQ(delegate.selections.size(), 1u);
    EXPECT_EQ(titles(delegate.selections[0].overlays), std::vector<std::string>{"近"});

    // Only the first overlay's limit hides a group; a hidden group takes no taps.
    resetOverlays();
    auto first = overlayAt(kStarPin, "隐");
    first->setIOverlayDispScale(kScale / 2);
    // The second overlay has no lowered limit and lies right under the tap at 4, so only the group
    // being hidden can explain an empty answer.
    fileGroup(kOverlayBusStopSearch, {first, overlayAt(kStarPin, "显", 4)});
    RecordingDelegate again;
    EXPECT_EQ(tap(4, 0), kOverlayTapNothing);
    EXPECT_TRUE(again.selections.empty());
}

TEST_F(HitTestTest, WhereKeysOverlapTheIconDrawnOnTopIsTaken) {
    // Both icons stand on the same point, so distance cannot decide between them. One selection
    // with one key comes back: the hits of different groups are not merged.
    fileGroup(kOverlayNameSearch, {overlayAt(kStarPin, "下")});
    fileGroup(kOverlayRouteDest, {overlayAt(kRedPin, "上")});
    RecordingDelegate delegate;
    EXPECT_EQ(tap(0, 0), kOverlayTapOverlay);
    ASSERT_EQ(delegate.selections.size(), 1u);
    EXPECT_EQ(delegate.selections[0].key, kOverlayRouteDest);
}

TEST_F(HitTestTest, TheOwnPositionAnswers3) {
    auto own = overlayAt(kOverlayOwnPositionKind, "我的位置");
    fileGroup(kOverlayOwnPosition, {own});
    // At 200 pixels the two icons are out of each other's reach, so each tap below has one
    // candidate.
    fileGroup(kOverlayNameSearch, {overlayAt(kStarPin, "店", 200)});
    RecordingDelegate delegate;
    EXPECT_EQ(tap(5, -5), kOverlayTapOwnPosition);
    ASSERT_EQ(delegate.selections.size(), 1u);
    // The lists are compared by pointer: the delegate receives the filed object itself, not a copy
    // with equal fields.
    EXPECT_EQ(delegate.selections[0].overlays, OverlayList{own});
    EXPECT_EQ(tap(200, 0), kOverlayTapOverlay);
}

// A label of the map as a block layer holds it: an icon part and a name.
std::shared_ptr<PointGraphicData> labelLayer(uint32_t kind, const std::string& name, bool selectable) {
    auto item = std::make_shared<TxtGraphicData>();
    item->sKind = kind;
    item->bIconScale = 0xE0;
    item->bTxtScale = 0xE0;
    item->bIsDispIcon = true;
    item->bIsDispText = true;
    item->bCanSelect = selectable;
    item->strFullTxt = name;
    IconRecord_t icon;
    // When the lookup fails, stIconSize keeps its initial value.
    if (ViewLibrary::GetPoiIcon_frontInfo(PointGraphicData::mapIconCode(kind), &icon))
        item->stIconSize = {static_cast<float>(icon.width), static_cast<float>(icon.height)};
    DrawParaInterface::getFontInfoAndColor_mapScale_fontInfo_fontColor(kind, kScale, &item->stFontInf,
                                                                      &item->stFontColorInf);
    // The icon and the name are separate parts at the same point, and only the plain part carries
    // the text.
    for (int type : {kSubTxtIcon, kSubTxtPlain}) {
        auto part = std::make_shared<SubTxtData>();
        part->txtType = type;
        part->sPointX = kLon;
        part->sPointY = kLat;
        if (type == kSubTxtPlain) part->strText = name;
        item->arSubTxts.push_back(part);
    }
    auto layer = std::make_shared<PointGraphicData>(BlockID());
    layer->arTxtData.push_back(item);
    // The layer is analysed last, once it holds its item with both parts.
    layer->analysis();
    return layer;
}

TEST_F(HitTestTest, ALabelTapBuildsTheOverlayOfItsClass) {
    const OverlayLabelLayers labels{labelLayer(0x2080, "百货大楼", true)};
    RecordingDelegate delegate;
    // A different type is set beforehand, so finding kOverlayPopupLabel afterwards proves that the
    // tap changed it.
    BMKOverlayDelegate::Instance().setType(kOverlayPopupRouteDest);
    EXPECT_EQ(tap(3, 3, labels), kOverlayTapLabel);
    ASSERT_EQ(delegate.labels.size(), 1u);
    const BMKOverlayBase& overlay = *delegate.labels[0];
    EXPECT_EQ(overlay.ulClassCode(), 0x2080u);
    // The class code is the label's kind unchanged; the icon kind is a different number that keeps
    // 0x2080 in its low 16 bits.
    EXPECT_EQ(overlay.ulIconKind(), 0x0C172080u);
    EXPECT_EQ(overlay.strTitle(), "百货大楼");
    EXPECT_EQ(overlay.coor(), GeoLocation(kLon, kLat));
    EXPECT_EQ(overlay.strLeftIcon(), "button_bleb_left.png");
    EXPECT_EQ(overlay.strRightIcon(), "button_bleb_right.png");
    EXPECT_EQ(overlay.popupDelegate(), &BMKOverlayDelegate::Instance());
    EXPECT_EQ(BMKOverlayDelegate::Instance().type(), kOverlayPopupLabel);
    // The popup and the delegate share one overlay object.
    EXPECT_EQ(manager.popupOverlay().baseOverlay(), delegate.labels[0]);
    const TxtGraphicData& popup = *manager.popupOverlay().popupData()->arTxtData.front();
    // The count is asserted because parts 0 and 2 are indexed below.
    ASSERT_EQ(popup.arSubTxts.size(), 3u);
    EXPECT_EQ(popup.arSubTxts[0]->iSubDataCode, 0xC0100004);
    EXPECT_EQ(popup.arSubTxts[2]->iSubDataCode, 0xC0100005);

    // An overlay under the tap wins over the label; a label that may not be selected is
    // no hit.
    fileGroup(kOverlayNameSearch, {overlayAt(kStarPin, "店")});
    EXPECT_EQ(tap(3, 3, labels), kOverlayTapOverlay);
    // Without the reset the icon filed above would take the tap at (3, 3) again and the label's
    // flag would not be tested.
    resetOverlays();
    EXPECT_EQ(tap(3, 3, {labelLayer(0x2080, "百货大楼", false)}), kOverlayTapNothing);
}

TEST_F(HitTestTest, LookupsByPopupAndByCoordinate) {
    fileGroup(kOverlayNameSearch, {overlayAt(kStarPin, "甲", 0), overlayAt(kStarPin, "乙", 40)});
    RecordingDelegate delegate;
    ASSERT_EQ(tap(40, 0), kOverlayTapOverlay);
    // The first listed overlay is the one nearest the tap, so the popup is built from 乙 even if
    // the grown rectangle of 甲 reaches x 40 too.
    manager.makeOverlayPopup_bLines(*BMKPoiOverlay::makeOneBubbleTxtData_animated(*delegate.selections[0].overlays[0],
                                                                                  false),
                                    false);
    ASSERT_NE(manager.getOverlayByPopup(kOverlayNameSearch), nullptr);
    EXPECT_EQ(manager.getOverlayByPopup(kOverlayNameSearch)->strTitle(), "乙");
    EXPECT_EQ(manager.getOverlayByOverlayGeo_overlayGeo(kOverlayNameSearch, GeoLocation(kLon, kLat))->strTitle(), "甲");
    // The lookup by coordinate is exact: one unit off finds nothing, without the margin a tap is
    // given.
    EXPECT_EQ(manager.getOverlayByOverlayGeo_overlayGeo(kOverlayNameSearch, GeoLocation(kLon + 1, kLat)), nullptr);

    // Route guide points are not found by the popup; of the bus route's points, stops only
    // while a stop is selected (none is without guidance).
    for (int32_t key : {kOverlayWalkRoute, kOverlayBusRoute, kOverlayDriveRoutes, kOverlayDriveGuidePoints}) {
        // This overlay has the title and place of the one the popup was built from, so a null
        // answer is due to the key and not to a mismatch.
        fileGroup(key, {overlayAt(kStarPin, "乙", 40)});
        EXPECT_EQ(manager.getOverlayByPopup(key), nullptr) << key;
    }
    // Both points share one coordinate and 站 is filed first, so getting 乘 shows that the stop was
    // passed over.
    fileGroup(kOverlayBusRoute, {overlayAt(0xC0100007, "站", 80), overlayAt(0xC0100006, "乘", 80)});
    EXPECT_EQ(manager.getOverlayByOverlayGeo_overlayGeo(kOverlayBusRoute, GeoLocation(kLon + 80, kLat))->strTitle(),
              "乘");
}

TEST_F(HitTestTest, TheTapPointIsSnappedToWholeMapUnits) {
    const GeoPoint p = BMKOverlayMng::getPixPointByTapPoint_mapScale_centerPoint_rotateAngle_zoomRate(
        GeoPoint{10.3f, -7.7f}, 100, GeoLocation(kLon, kLat), 0.0, 1.0f);
    // This gives about 115.53 units per pixel. 10.3 pixels are 1189.96 units, cut to 1189, which
    // is 10.2917 pixels. The shift of 0.008 exceeds the 1e-3 tolerance, so an unsnapped point
    // fails, and so does one rounded to 1190.
    const double perPixel = 100 / 100.0 * 10779.0 / 93.3;
    EXPECT_NEAR(p.fX, std::trunc(10.3 * perPixel) / perPixel, 1e-3);
    EXPECT_NEAR(p.fX, 10.3f, 1.0f / perPixel + 1e-3);
    EXPECT_NEAR(p.fY, -7.7f, 1.0f);
}

}  // namespace
