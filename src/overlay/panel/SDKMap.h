// The map panel that screens put into their layouts: it hosts the process's one map
// container (map view and bubbles) while it is in a window, carries the zoom buttons,
// the scale label, the azimuth and back-to-position buttons, and while the user browses
// the distance and direction from the own position to the map centre. It relays the
// map's state changes to its hosting screen. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/mapview/BMKMapView.h"
#include "overlay/base/OverlayProtocols.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ViewContainMap;

// The hosting screen; every message is optional. It also hears the bubbles' taps.
class SDKMapDelegate : public LongEnterPaoPaoDelegate {
  public:
    virtual void sdkMapScalChange(int32_t /*scale*/) {}
    virtual void sdkMapState(uint32_t /*viewState*/) {}
    virtual void tapMeasureAction(const GeoLocation& /*coordinate*/) {}
};

// What the panel reads of the location provider.
struct SDKMapLocation {
    bool servicesOn = false;
    int status = 0;    // GpsLocationStatus
    int accuracy = 0;  // whole metres of the last fix, 0 without one
};

class SDKMap : public pellox::ui::View, public BMKMapViewStateChangeDelegate {
  public:
    // The map scale from which the map is kept north up.
    static constexpr int32_t kNorthUpFromScale = 10000;

    // A panel as a screen's layout makes it (subscribed, with its alert).
    static std::shared_ptr<SDKMap> make(const pellox::ui::Rect& frame);
    explicit SDKMap(const pellox::ui::Rect& frame);
    ~SDKMap() override;

    // The shared container, made on first use round a map view of the process's map.
    static std::shared_ptr<ViewContainMap> getSDKMapViewObject();
    // The container to share instead (the demo's map, tests); nullptr forgets it.
    static void setSDKMapViewObject(std::shared_ptr<ViewContainMap> container);
    // Where the panel reads the location state (default: the location provider).
    static void setLocationSource(std::function<SDKMapLocation()> source);

    void initWithCoder();
    void setPaopaoDelegte(SDKMapDelegate* delegate) { paopaoDelegte = delegate; }
    SDKMapDelegate* paopaoDelegte_() const { return paopaoDelegte; }
    bool mapSrollState() const { return mapSrollState_; }

    // Button actions.
    void dealScaleIn();
    void dealScaleOut();
    void dealAzimuth();
    void dealUFOBack();
    // The location-state event.
    void getGPSChange();

    // The map view's state changes.
    void mapView_ChangeScale(BMKMapView& view, int32_t scale) override;
    void mapView_ChangeCenter_Angle(BMKMapView& view, const GeoLocation& centre, double angle) override;
    void mapView_ChangeMode(BMKMapView& view, uint32_t viewState) override;
    void tapGuestureAction(const GeoLocation& coordinate) override;

    // The views, for screens and tests.
    pellox::ui::Button& scaleIn() const { return *m_mapScale_in; }
    pellox::ui::Button& scaleOut() const { return *m_mapScale_out; }
    pellox::ui::Label& scaleLabel() const { return *m_mapScale_num; }
    pellox::ui::Button& ufoBack() const { return *m_mapUFOBack; }
    pellox::ui::View& centerPanel() const { return *m_centerLable; }
    pellox::ui::Label& centerDistance() const { return *m_centerLableNum; }
    pellox::ui::ImageView& centerArrow() const { return *m_mapCenterImg; }
    pellox::ui::Button& azimuth() const { return *m_mapAzimuth; }
    pellox::ui::AlertView& noGpsAlert() const { return *m_NOGPSDialog; }
    // The picture name the back button shows.
    const std::string& ufoBackImageName() const { return ufoBackImage_; }

    // What the hosting screen keeps for its own bars and buttons, in the panel's points:
    // the controls lay out in what is left.
    void setReservedAreas(std::function<std::vector<pellox::ui::Rect>()> areas);
    // Where the panel's own controls stand, in its points: the distance box too while it
    // is hidden, as it shows once the map is moved off the own position.
    std::vector<pellox::ui::Rect> controlFrames() const;
    // A layer that takes touches on the map: it goes between the map and the controls.
    void addMapCover(std::shared_ptr<pellox::ui::View> cover);

    void setFrame(const pellox::ui::Rect& frame) override;
    void layoutSubviews() override;
    // A screen's view over the map changed its frame or scale, showed or hid, came or went:
    // the controls are placed again where the room they keep clear of changed.
    void siblingDidChange(const pellox::ui::View& sibling) override;
    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    void didMoveToWindow() override;
    std::string className() const override { return "SDKMap"; }

  private:
    void makeControls();
    void placeControls();
    void placeControls(std::vector<pellox::ui::Rect> reserved);
    // What covers the shared map in this panel (the screen's bars and views, the
    // controls) keeps the map's labels and its single lines from under it.
    void coverLabels();
    void setUFOBackState(uint32_t viewState);
    void setUFOBackImage(const char* name);
    static SDKMapLocation readLocation();

    std::shared_ptr<pellox::ui::Button> m_mapScale_out;
    std::shared_ptr<pellox::ui::Button> m_mapScale_in;
    std::shared_ptr<pellox::ui::Label> m_mapScale_num;
    std::shared_ptr<pellox::ui::Button> m_mapUFOBack;
    std::shared_ptr<pellox::ui::View> m_centerLable;
    std::shared_ptr<pellox::ui::Label> m_centerLableNum;
    std::shared_ptr<pellox::ui::ImageView> m_mapCenterImg;
    std::shared_ptr<pellox::ui::Button> m_mapAzimuth;
    std::shared_ptr<pellox::ui::ImageView> m_backUFOImage;
    int32_t m_saveAzimuthState = 0;
    bool m_bIsScalShouldChang = false;
    int32_t m_dest = -1;
    bool m_bisGPSEnable = false;
    int32_t m_isGPSUse = 0;
    int32_t m_iGpsPrecision = 0;
    std::shared_ptr<pellox::ui::AlertView> m_NOGPSDialog;
    bool mapSrollState_ = false;
    SDKMapDelegate* paopaoDelegte = nullptr;  // not held
    std::string ufoBackImage_;
    std::function<std::vector<pellox::ui::Rect>()> reservedAreas_;
    std::vector<pellox::ui::Rect> placedAmong_;  // the reserved areas of the last layout
    std::vector<pellox::ui::Rect> covering_;  // by the last layout, in the panel's points
};
