// The bubble overlay of route guidance: the route's start and destination, the steps of
// walk and bus routes, bus stops and the guide points of drive routes. A key's group is
// drawn as one graphic on the guidance atlas, each bubble standing on its point; the
// bubble of a guide point shows its inner icon (a badge or a manoeuvre arrow).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/manager/BMKOverlayMng.h"

class PointGraphicData;
class TxtGraphicData;

// iType of the guide points.
inline constexpr int32_t kRGTypeWalkStep = 22;   // walk steps and bus steps on foot
inline constexpr int32_t kRGTypeBusRide = 50;    // riding bus steps and bus stops
inline constexpr int32_t kRGTypeDriveGuide = 100;
// The bus stop's icon: with a stop chosen, only stops open their popup.
inline constexpr uint32_t kRGBusStopKind = 0xC0100007;

class BMKRGOverlay : public BMKOverlayBase {
  public:
    // Rebuilds the key's bubble graphic on the guidance atlas from the key's group.
    static void makeBubbleGraphicData(int32_t key);
    void makeClassBubbleGraphicData(int32_t key) const override { makeBubbleGraphicData(key); }
    // One graphic on the guidance atlas for the overlays, in order.
    static std::shared_ptr<PointGraphicData> makeGuidePointGraphicData_guideType(const OverlayList& overlays,
                                                                                int32_t key);
    // Opens the popup of the key's bubble that stands exactly at the position; nothing
    // when none does. The popup's overlay is the key's overlay found by the popup (none
    // for the route keys).
    static void makeGuideNotePopup_category(const GeoLocation& position, int32_t key);
    // The first bubble item at the position, or null; while a bus stop is chosen only
    // stop items count.
    static std::shared_ptr<TxtGraphicData> makeCurrentShowGuidePopup_bubbleDatas(const GeoLocation& position,
                                                                                const BubbleGraphicList& graphics);

    std::shared_ptr<BMKOverlayBase> copyWithZone() const override;

    int32_t iType() const { return iType_.load(); }
    void setIType(int32_t v) { iType_ = v; }
    // The icon drawn inside the bubble; 0 for a plain icon.
    uint32_t iInsideIconCode() const { return iInsideIconCode_.load(); }
    void setIInsideIconCode(uint32_t v) { iInsideIconCode_ = v; }
    // The index of the route's step the bubble shows (steps may share a point); -1 for
    // stops, the start and the destination.
    int32_t dataIndex() const { return dataIndex_; }
    void setDataIndex(int32_t v) { dataIndex_ = v; }

  protected:
    std::shared_ptr<BMKOverlayBase> makeEmpty() const override { return std::make_shared<BMKRGOverlay>(); }

  private:
    std::atomic<int32_t> iType_{0};
    std::atomic<uint32_t> iInsideIconCode_{0};
    int32_t dataIndex_ = -1;
};
