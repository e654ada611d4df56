// The one container of the map: the map view below, the bubble views above it. It answers
// the bubble manager by choosing, placing, showing and hiding the bubble views, and
// closes the open bubble when it leaves its window. Made once and kept for the process;
// the map panel that enters a window takes it over. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "overlay/bubble/BMKAnimateMng.h"
#include "platform/ui/View.h"

class Actor_DoubleLine_Bleb;
class Actor_Dest_Bleb;
class Actor_LongEnter_Cell;
class Actor_LongEnter_Image;
class Actor_SingleLine_Bleb;
class Actor_TableViewPaoPao;
class BMKMapView;
class LongEnterPaoPaoDelegate;

class ViewContainMap : public pellox::ui::View, public paopaoPro {
  public:
    // The container round the map view, with its bubble views; it becomes the bubble
    // manager's container.
    static std::shared_ptr<ViewContainMap> make(std::shared_ptr<BMKMapView> mapView);
    explicit ViewContainMap(const pellox::ui::Rect& frame);
    ~ViewContainMap() override;

    BMKMapView* mapView() const { return mapView_.get(); }
    // The hosting screen that hears the bubbles' taps (not held).
    void setPaoDelegte(LongEnterPaoPaoDelegate* delegate) { paoDelegte = delegate; }
    LongEnterPaoPaoDelegate* paoDelegte_() const { return paoDelegte; }
    // What covers the map in this view's points (the panel's controls, the screen's bars):
    // a bubble opened on a map point stands clear of it.
    void setCoveredAreas(std::vector<pellox::ui::Rect> areas) { coveredAreas_ = std::move(areas); }
    const std::vector<pellox::ui::Rect>& coveredAreas() const { return coveredAreas_; }

    // paopaoPro
    void paopaoSrcShow_datas(pellox::ui::Point point, const OverlayList& overlays) override;
    void paopaoShow_overlayBubbleType_overlayInfoClass(pellox::ui::Point point, int kind, int infoClass) override;
    void paopaoTapPOISucess_animateData(pellox::ui::Point point, const std::shared_ptr<BMKOverlayBase>& label) override;
    void paopaolongPressage(pellox::ui::Point point) override;
    void paopaolongPressageSucess_animateData(pellox::ui::Point point,
                                              const std::shared_ptr<BMKOverlayBase>& result) override;
    void deletePaopaoAnimate() override;
    void setInfoId(const std::shared_ptr<BMKOverlayBase>& info);

    // The bubble views, for the panel and tests.
    Actor_LongEnter_Cell& cellBleb() const { return *m_test; }
    Actor_LongEnter_Image& pinBleb() const { return *m_image; }
    Actor_TableViewPaoPao& listBleb() const { return *m_PaoPao; }
    Actor_DoubleLine_Bleb& ownBleb() const { return *m_UFO; }
    Actor_SingleLine_Bleb& singleBleb() const { return *m_singleBleb; }
    Actor_Dest_Bleb& destBleb() const { return *m_destBleb; }
    pellox::ui::Point longPressPoint() const { return _longPressPoint; }

    void setFrame(const pellox::ui::Rect& frame) override;
    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    std::string className() const override { return "ViewContainMap"; }

  private:
    GeoLocation coordinateOf(pellox::ui::Point point) const;
    pellox::ui::Point pointOf(const GeoLocation& coordinate) const;
    // Moves the map so that the pin and its bubble, landing on the place `at` at the point,
    // show whole and clear of what covers the map; answers where the place then stands.
    pellox::ui::Point scrollPinBubbleIntoView(pellox::ui::Point point, const GeoLocation& at);
    void makeBlebs();

    int32_t m_x = 0;
    int32_t m_y = 0;
    std::shared_ptr<Actor_LongEnter_Image> m_image;
    std::shared_ptr<Actor_LongEnter_Cell> m_LongBleb;
    std::shared_ptr<Actor_TableViewPaoPao> m_PaoPao;
    std::shared_ptr<Actor_LongEnter_Cell> m_test;
    std::shared_ptr<Actor_DoubleLine_Bleb> m_UFO;
    std::shared_ptr<Actor_SingleLine_Bleb> m_singleBleb;
    std::shared_ptr<Actor_Dest_Bleb> m_destBleb;
    pellox::ui::Point _longPressPoint{0, 0};
    std::shared_ptr<BMKMapView> mapView_;
    LongEnterPaoPaoDelegate* paoDelegte = nullptr;
    std::shared_ptr<BMKOverlayBase> m_infoId;
    std::vector<pellox::ui::Rect> coveredAreas_;
};
