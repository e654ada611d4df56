// The receivers of bubble button taps. Neither is held by what refers to it: a receiver
// clears itself from its senders before it goes.
#pragma once

class BMKOverlayBase;

// Where a bubble view sends its button taps. Tap types: 0 a map label, an overlay or a
// row of a list bubble; 1 the long-press pin; 2 the route destination; 3 the own position.
class LongEnterPaoPaoDelegate {
  public:
    virtual ~LongEnterPaoPaoDelegate() = default;
    // Button 0 left, 1 middle, 2 right. Optional: ignored unless the receiver answers it.
    virtual void clickPaoPaoButton_Info_type(int /*button*/, BMKOverlayBase* /*overlay*/, int /*type*/) {}
};

// The main map screen's side of the shared overlay delegate.
class MapPaoPaoClickProtocol {
  public:
    virtual ~MapPaoPaoClickProtocol() = default;
    // Position 0 left, 1 middle, 2 right.
    virtual void mapClickPaoPao_type_position(BMKOverlayBase* overlay, int type, int position) = 0;
};
