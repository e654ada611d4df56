/*
 * Holds the popup's item data and the overlay behind it, and tells the change hook when either is
 * replaced. makeOverlayPopup_lines builds a fresh one-item graphic and files it through
 * setPopupData, so filling and clearing share one path to the hook. The getters all read through
 * firstItem, which is where a missing item is caught.
 */
#include "overlay/popup/BMKPopupOverlay.h"

#include "map/change/MapChangeHook.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/base/BMKOverlayBase.h"

BMKPopupOverlay::BMKPopupOverlay(const MapChangeHook* changed) : changed_(changed) {}
BMKPopupOverlay::~BMKPopupOverlay() = default;

void BMKPopupOverlay::changed() const {
    if (changed_) changed_->changed();
}

void BMKPopupOverlay::setPopupData(std::shared_ptr<PointGraphicData> data) {
    // Compared by pointer, not by content: passing the same object again after editing it in place
    // returns here and calls no hook.
    if (data == popupData_) return;
    popupData_ = std::move(data);
    changed();
}

void BMKPopupOverlay::setBaseOverlay(std::shared_ptr<BMKOverlayBase> overlay) {
    if (overlay == baseOverlay_) return;
    baseOverlay_ = std::move(overlay);
    changed();
}

void BMKPopupOverlay::makeOverlayPopup_lines(const TxtGraphicData& item, bool /*lines*/) {
    auto popup = std::make_shared<TxtGraphicData>();
    popup->sKind = item.sKind;
    popup->sGraphicKind = item.sGraphicKind;
    for (const auto& source : item.arSubTxts) {
        // Null parts are dropped, so the copy can be shorter: three parts with a null second one
        // give two, and part indexes then differ from the source.
        if (!source) continue;
        auto part = std::make_shared<SubTxtData>();
        part->txtType = source->txtType;
        part->sPointX = source->sPointX;
        part->sPointY = source->sPointY;
        part->iSubDataCode = source->iSubDataCode;
        part->bDispTxtData = source->bDispTxtData;
        part->strText = source->strText;
        popup->arSubTxts.push_back(std::move(part));
    }
    popup->bIsDispText = true;
    popup->stIconSize = item.stIconSize;
    popup->stFontInf = item.stFontInf;
    popup->stFontColorInf = item.stFontColorInf;
    popup->strFullTxt = item.strFullTxt;
    // Being a new object, it differs from the stored pointer, so setPopupData goes on to the hook
    // even when the same item is shown again.
    auto data = std::make_shared<PointGraphicData>();
    data->arTxtData.push_back(std::move(popup));
    setPopupData(std::move(data));
}

// The pointer is borrowed from popupData_, so don't keep it across a setPopupData. It is also null
// when the first entry itself is null.
const TxtGraphicData* BMKPopupOverlay::firstItem() const {
    if (!popupData_ || popupData_->arTxtData.empty()) return nullptr;
    return popupData_->arTxtData.front().get();
}

uint32_t BMKPopupOverlay::getPopupClassCode() const {
    const TxtGraphicData* item = firstItem();
    return item ? item->sKind : 0;
}

std::string BMKPopupOverlay::getPopupTitle() const {
    const TxtGraphicData* item = firstItem();
    return item ? item->strFullTxt : std::string();
}

GeoLocation BMKPopupOverlay::getPopupPoint() const {
    const TxtGraphicData* item = firstItem();
    return item ? item->getPOIGeoPoint() : GeoLocation();
}
