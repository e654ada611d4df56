/*
 * Translates an overlay's fields into the item that the label drawing uses. The icon size and the
 * fonts come from the overlay's kind, the fonts also from the manager's current map scale. The
 * item then gets its left, title and right pieces in that order, and a single-item graphic can be
 * wrapped around it.
 */
#include "overlay/base/BMKPoiOverlay.h"

#include "map/grid/ViewLibrary.h"
#include "map/labels/PointGraphicData.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/manager/BMKOverlayMng.h"

namespace {

// Longitude becomes x and latitude y. The item's pieces share one coordinate, so they are told
// apart by type, code and position in the list.
std::shared_ptr<SubTxtData> piece(int32_t type, const GeoLocation& at, uint8_t shown, int32_t code,
                                  std::string text = {}) {
    auto p = std::make_shared<SubTxtData>();
    p->txtType = type;
    p->sPointX = at.longitude;
    p->sPointY = at.latitude;
    p->bDispTxtData = shown;
    p->iSubDataCode = code;
    p->strText = std::move(text);
    return p;
}

}  // namespace

std::shared_ptr<TxtGraphicData> BMKPoiOverlay::makeOneBubbleTxtData_animated(const BMKOverlayBase& overlay,
                                                                             bool animated) {
    auto item = std::make_shared<TxtGraphicData>();
    const uint32_t kind = overlay.ulIconKind();
    item->sKind = kind;
    // The own position skips the bitmap lookup and keeps the item's default icon size.
    if (kind != kOverlayOwnPositionKind) {
        const pellox::gfx::Image icon = ViewLibrary::GetBitmap(kind);
        const float grow = animated ? 3.0f : 1.0f;
        // The size is in bitmap pixels: a 32 by 40 icon gives 96 by 120 when animated.
        item->stIconSize = {static_cast<float>(icon.pixelWidth()) * grow, static_cast<float>(icon.pixelHeight()) * grow};
    }
    // The fonts of the kind at the first scale of the current data level.
    const int level = DrawParaInterface::getTeleLevelByMapScale(BMKOverlayMng::Instance().currentMapScale());
    // Going from scale to level and back gives map scales of the same level the same font.
    DrawParaInterface::getFontInfoAndColor_mapScale_fontInfo_fontColor(
        static_cast<int32_t>(kind), DrawParaInterface::getMapScaleByTeleScale_zoomScale(level, 0), &item->stFontInf,
        &item->stFontColorInf);
    item->bIsDispIcon = true;
    item->bCanSelect = overlay.bCanSelect() != 0;
    item->bIsOverlay = 1;
    item->strFullTxt = overlay.strTitle();
    const GeoLocation at = overlay.coor();
    item->arSubTxts.push_back(piece(kSubTxtIcon, at, overlay.bDispLeftIcon() ? 1 : 0, 0));
    // The title piece carries its text but is flagged as not displayed; strFullTxt holds the same
    // title for the item as a whole.
    item->arSubTxts.push_back(piece(kSubTxtPlain, at, 0, 0, overlay.strTitle()));
    const bool right = overlay.bDispRightIcon() != 0;
    // The right icon type is passed on only when the icon is shown; the left piece above has code
    // 0 either way.
    item->arSubTxts.push_back(piece(kSubTxtIcon, at, right ? 1 : 0, right ? overlay.iRightIconType() : 0));
    return item;
}

std::shared_ptr<PointGraphicData> BMKPoiOverlay::makeOneBubbleGraphicData_animated(const BMKOverlayBase& overlay,
                                                                                  bool animated) {
    auto graphic = std::make_shared<PointGraphicData>();
    graphic->arTxtData.push_back(makeOneBubbleTxtData_animated(overlay, animated));
    graphic->analysis();
    return graphic;
}
