// The overlay manager's one popup record: the bubble item of the current selection (a map
// label or an overlay) and the overlay that stands for it, whose data the bubble view
// shows. Each fill and clear asks the manager's map for a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/geo/GeoLocation.h"

class BMKOverlayBase;
class MapChangeHook;
class PointGraphicData;
class TxtGraphicData;

class BMKPopupOverlay {
  public:
    // changed: the hook its writes call (its manager's), or none.
    explicit BMKPopupOverlay(const MapChangeHook* changed = nullptr);
    ~BMKPopupOverlay();
    BMKPopupOverlay(const BMKPopupOverlay&) = delete;
    BMKPopupOverlay& operator=(const BMKPopupOverlay&) = delete;

    // A copy of the item (its parts copied) becomes the only item of a new popupData,
    // shown with its text. The multi-line flag does not change the item.
    void makeOverlayPopup_lines(const TxtGraphicData& item, bool lines);

    // Of the first item of popupData: its kind, its full text, the map point of its first
    // part; 0, "" and (0, 0) when there is none.
    uint32_t getPopupClassCode() const;
    std::string getPopupTitle() const;
    GeoLocation getPopupPoint() const;

    const std::shared_ptr<PointGraphicData>& popupData() const { return popupData_; }
    void setPopupData(std::shared_ptr<PointGraphicData> data);
    const std::shared_ptr<BMKOverlayBase>& baseOverlay() const { return baseOverlay_; }
    void setBaseOverlay(std::shared_ptr<BMKOverlayBase> overlay);

  private:
    const TxtGraphicData* firstItem() const;
    void changed() const;

    const MapChangeHook* changed_;
    std::shared_ptr<PointGraphicData> popupData_;
    std::shared_ptr<BMKOverlayBase> baseOverlay_;
};
