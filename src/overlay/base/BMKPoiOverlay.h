// One overlay as one drawable bubble item: its icon, its title and the left and right
// pieces of its bubble, all anchored at the overlay's coordinate.
#pragma once

#include <cstdint>
#include <memory>

class BMKOverlayBase;
class PointGraphicData;
class TxtGraphicData;

// The own position's icon kind: its item takes no room (the vehicle cursor draws it).
inline constexpr uint32_t kOverlayOwnPositionKind = 0x0C120007;

class BMKPoiOverlay {
  public:
    // The bubble item of the overlay; an animated item's icon takes three times its size.
    static std::shared_ptr<TxtGraphicData> makeOneBubbleTxtData_animated(const BMKOverlayBase& overlay,
                                                                         bool animated);
    // A graphic holding that one item, on a texture of its own (a dragged overlay and its
    // ghost).
    static std::shared_ptr<PointGraphicData> makeOneBubbleGraphicData_animated(const BMKOverlayBase& overlay,
                                                                              bool animated);
};
