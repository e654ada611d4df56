// The shared receiver of bubble button taps for the overlays without an owner of their
// own (a tapped map label, the own position, the route destination): it passes each tap
// on to the main map screen with the type of the popup last opened.
#pragma once

#include "overlay/base/OverlayProtocols.h"

// Popup types.
inline constexpr int kOverlayPopupLabel = 0;
inline constexpr int kOverlayPopupRouteDest = 2;

class BMKOverlayDelegate : public LongEnterPaoPaoDelegate {
  public:
    // The shared instance, made on first use on the main thread.
    static BMKOverlayDelegate& Instance();

    void onPopupOverlayLeft(BMKOverlayBase* overlay) { send(overlay, 0); }
    void onPopupOverlayMid(BMKOverlayBase* overlay) { send(overlay, 1); }
    void onPopupOverlayRight(BMKOverlayBase* overlay) { send(overlay, 2); }

    // The main map screen while its events are bound (nullptr: none); not held.
    MapPaoPaoClickProtocol* popupOverlay_delegate() const { return popupOverlay_delegate_; }
    void setPopupOverlay_delegate(MapPaoPaoClickProtocol* receiver) { popupOverlay_delegate_ = receiver; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

  private:
    void send(BMKOverlayBase* overlay, int position) {
        if (popupOverlay_delegate_) popupOverlay_delegate_->mapClickPaoPao_type_position(overlay, type_, position);
    }

    MapPaoPaoClickProtocol* popupOverlay_delegate_ = nullptr;
    int type_ = kOverlayPopupLabel;
};
