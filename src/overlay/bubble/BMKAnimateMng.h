// The keeper of the one open bubble: what it is about (a map label, an overlay or a
// long-pressed point), the map's move that brings that to the centre, and the messages
// that make the bubble container show it once the map stands, follow the pin or the own
// position while it moves, and hide it. BMKAnimateDataMng works out where a bubble
// stands on screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "platform/ui/Geometry.h"

// Subject kinds.
inline constexpr int kAnimateLabel = 0;
inline constexpr int kAnimateOverlay = 1;
inline constexpr int kAnimateLongPress = 2;

// Bubble kinds (an overlay's overlayBubbleType).
inline constexpr int kBubbleCell = 0;
inline constexpr int kBubblePin = 1;
inline constexpr int kBubbleSingleLine = 2;
inline constexpr int kBubbleOwnPosition = 3;
inline constexpr int kBubbleList = 4;
// The info class whose kind-0 bubble is the destination's.
inline constexpr int kInfoClassDest = 3;

// What the bubble container answers to the manager.
class paopaoPro {
  public:
    virtual ~paopaoPro() = default;
    virtual void paopaoSrcShow_datas(pellox::ui::Point point, const OverlayList& overlays) = 0;
    virtual void paopaoShow_overlayBubbleType_overlayInfoClass(pellox::ui::Point point, int kind, int infoClass) = 0;
    virtual void paopaoTapPOISucess_animateData(pellox::ui::Point point,
                                                const std::shared_ptr<BMKOverlayBase>& label) = 0;
    virtual void paopaolongPressage(pellox::ui::Point point) = 0;
    virtual void paopaolongPressageSucess_animateData(pellox::ui::Point point,
                                                      const std::shared_ptr<BMKOverlayBase>& result) = 0;
    virtual void deletePaopaoAnimate() = 0;
};

class BMKAnimateDataMng {
  public:
    // Centre of the map area in points for the status-bar orientation and the screen.
    static pellox::ui::Point accountCenterPoint();
    // Where the bubble of an overlay standing at the map centre is anchored: above the
    // centre by part of its icon's height (positions 4 and 2), else (0, 0).
    static pellox::ui::Point getBubbleCoordinate(const BMKOverlayBase& overlay);
    static pellox::ui::Point getLongPressBubbleCoordinate(const BMKOverlayBase& overlay);
    // The screen point in points, from the top left of the map area, of a coordinate.
    static pellox::ui::Point screenPointOfCoordinate(const GeoLocation& coordinate);
    // The same for a point in pixels from the map centre, y up.
    static pellox::ui::Point screenPointOfPixels(GeoPoint pixels);
};

class BMKAnimateMng : public overlayMngDelegate {
  public:
    // The manager of the process; made on first use, when it becomes the overlay
    // manager's delegate.
    static BMKAnimateMng& Instance();

    // The container (nullptr: none); not held.
    void setPaoPaoDelegte(paopaoPro* container) { paopaoDelegte = container; }
    paopaoPro* paoPaoDelegte() const { return paopaoDelegte; }

    // The overlay manager's messages.
    void selectOverlayData_data(int32_t key, const OverlayList& overlays) override;
    void selectPoiData(const std::shared_ptr<BMKOverlayBase>& overlay) override;
    void deleteAnimateByScale(int32_t key) override;

    // A screen opens the bubble of the type's overlay at the coordinate; with a step
    // index, the bubble of that route step, drawn above the others on its point.
    void setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(int32_t type, const GeoLocation& coordinate,
                                                                       bool animated, int32_t scale,
                                                                       int32_t step = -1);
    void setAnimateDataByOverlayGeo_overlayGeo(int32_t type, const GeoLocation& coordinate);
    void setAnimateDataByOverlay(const std::shared_ptr<BMKOverlayBase>& overlay);
    void setAnimateDatabyPOIData(const std::shared_ptr<BMKOverlayBase>& label);
    void setAnimateDataByLongPressSrc(const std::shared_ptr<BMKOverlayBase>& overlay);
    void scrollMap_overlayGeo_mapScale(bool animated, const GeoLocation& coordinate, int32_t scale);
    void deleteAnimate();

    // After every drawn frame: while the map moves, and once it stands.
    void paopaoAnimating();
    void paopaoAnimateFinish();
    // The map view's size changed: the bubble stands again where its info says.
    void fressPaopao();
    void paopaoLongPress(pellox::ui::Point point);
    void longPressOverlaySuccess(const std::shared_ptr<BMKOverlayBase>& result);

    const std::shared_ptr<BMKOverlayBase>& animateData() const { return animateData_; }
    void setAnimateData(std::shared_ptr<BMKOverlayBase> overlay) { animateData_ = std::move(overlay); }
    int32_t overlayKey() const { return iOverlayKey; }
    int animateType() const { return animateType_; }
    const std::shared_ptr<BMKOverlayBase>& animateInfo() const { return animateInfo_; }

  private:
    BMKAnimateMng();
    // Keeps the subject's icon, bubble position, bubble kind and info class.
    void saveBaseInfo(const BMKOverlayBase& subject, size_t hits);
    void showUFO();
    void showOverlay();
    void showPaoPao();

    paopaoPro* paopaoDelegte = nullptr;
    pellox::ui::Point _point{0, 0};
    bool bDispUFOOverlay = false;
    int32_t iOverlayKey = -1;
    int animateType_ = kAnimateLabel;
    std::shared_ptr<BMKOverlayBase> animateData_;
    OverlayList srcOverlayDatas;
    std::shared_ptr<BMKOverlayBase> animateInfo_;
};

// Puts the bubble manager into a map: the control's taps, long presses and frames reach
// it. Main thread; the control must outlive the attachment.
class BMKMapControl;
void BubbleMng_Attach(BMKMapControl& control);
void BubbleMng_Detach(BMKMapControl& control);
