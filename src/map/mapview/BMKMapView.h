// The view that shows the map: its drawing layer is the renderer's, it registers with the
// map control, turns pinches, pans (with their fling), taps, double taps, two-finger taps
// and long presses into the control's calls, and passes the control's notices of scale,
// centre, mode and measuring taps on to its state-change delegate. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "map/control/MapViewNotice.h"
#include "platform/gl/DrawingLayer.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/View.h"

class BMKMapControl;
class BMKMapView;
class MapGLRender;

// The panel that hosts the map hears of its changes here; every message is optional.
class BMKMapViewStateChangeDelegate {
  public:
    virtual ~BMKMapViewStateChangeDelegate() = default;
    virtual void mapView_ChangeScale(BMKMapView& /*view*/, int32_t /*scale*/) {}
    virtual void mapView_ChangeCenter_Angle(BMKMapView& /*view*/, const GeoLocation& /*centre*/, double /*angle*/) {}
    virtual void mapView_ChangeMode(BMKMapView& /*view*/, uint32_t /*viewState*/) {}
    virtual void mapView_RGChangeCenter(BMKMapView& /*view*/, const GeoLocation& /*centre*/) {}
    virtual void tapGuestureAction(const GeoLocation& /*coordinate*/) {}
};

// Optional hooks into the gestures, in view points.
class BMKMapViewGestureRecognizerDelegate {
  public:
    virtual ~BMKMapViewGestureRecognizerDelegate() = default;
    virtual void mapView_dragBegan(BMKMapView&, pellox::ui::Point) {}
    virtual void mapView_dragMove(BMKMapView&, pellox::ui::Point) {}
    virtual void mapView_dragEnd(BMKMapView&, pellox::ui::Point) {}
    virtual void mapView_pinchBegan(BMKMapView&, double /*scale*/) {}
    virtual void mapView_pinchScale(BMKMapView&, double /*scale*/) {}
    virtual void mapView_pinchEnd(BMKMapView&, double /*scale*/) {}
    virtual void mapView_clicked(BMKMapView&, pellox::ui::Point) {}
    virtual void mapView_clickdouble(BMKMapView&, pellox::ui::Point) {}
    virtual void mapView_doubleclick(BMKMapView&, pellox::ui::Point) {}
    virtual void mapView_anyTouched(BMKMapView&, pellox::ui::Point) {}
};

// The start hook of the map; nothing to start here.
class BMKMapManager {
  public:
    bool start() { return true; }
    bool stop() { return true; }
};

class BMKMapView : public pellox::ui::View,
                   public BMKMapViewNotice,
                   public pellox::ui::GestureRecognizerDelegate {
  public:
    enum GestureStatus { kNone = 0, kPinch = 1, kPan = 2, kLongPress = 4 };

    explicit BMKMapView(const pellox::ui::Rect& frame);
    ~BMKMapView() override;

    // Sets the view up with the process's renderer and map control.
    bool initWithCoder();
    // The same with a renderer and control of the caller's, which must outlive the view:
    // the recognisers, the drawing layer handed to the renderer (which draws at once),
    // and the registration with the control. False when the GL cannot be set up.
    bool initWithCoder(MapGLRender& renderer, BMKMapControl& control);

    void setStateChangeDelegate(BMKMapViewStateChangeDelegate* delegate) { stateChange_delegate = delegate; }
    BMKMapViewStateChangeDelegate* stateChangeDelegate() const { return stateChange_delegate; }
    void setGestureDelegate(BMKMapViewGestureRecognizerDelegate* delegate) { _gesture_delegate = delegate; }
    const std::shared_ptr<pellox::gl::DrawingLayer>& drawingLayer() const { return layer_; }
    BMKMapControl* control() const { return control_; }
    int gestureStatus() const { return _gesture_status; }
    bool mapGestureEffect() const { return m_mapGestureEffect; }

    // The six recognisers, for tests and the panel.
    pellox::ui::PinchGestureRecognizer& pinchRecognizer() { return *_gesture_pinch; }
    pellox::ui::PanGestureRecognizer& panRecognizer() { return *_gesture_pan; }
    pellox::ui::LongPressGestureRecognizer& longPressRecognizer() { return *_gesture_long_press; }

    // The map control's notices.
    void upDataScale(int32_t mapScale) override;
    void upDataCenter_Angle(const GeoLocation& centre, double angle) override;
    void UpdataMapMode(uint32_t viewState) override;
    void RGUpdataMapCenter(const GeoLocation& centre) override;
    void tapGuestureMeasure(const GeoLocation& coordinate) override;
    pellox::gfx::Rect mapViewFrame() const override { return frame(); }

    // The view.
    void setFrame(const pellox::ui::Rect& frame) override;
    void layoutSubviews() override;
    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    void touchesEnded(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;
    // One step of the scale table a notch, with the map point under the pointer kept there.
    bool scrollWheel(const pellox::ui::Point& location, int notches) override;
    // The parts of the view (its points) that the screen's bars and the map's controls
    // cover: labels are placed elsewhere, laid out again when the parts change, and the
    // single lines (the guide line, the measuring line) stop short of them, as they would
    // show through a translucent bar darker than the map it dims.
    void setCoveredAreas(const std::vector<pellox::ui::Rect>& areas);
    void drawRect(pellox::ui::Canvas& canvas, const pellox::ui::Rect& rect) override;
    std::string className() const override { return "BMKMapView"; }

    // The recognisers' delegate: all may work at once; the pan takes no new touch while
    // it runs.
    bool gestureRecognizerShouldBegin(pellox::ui::GestureRecognizer&) override { return true; }
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(pellox::ui::GestureRecognizer&,
                                                                              pellox::ui::GestureRecognizer&) override {
        return true;
    }
    bool gestureRecognizer_shouldReceiveTouch(pellox::ui::GestureRecognizer& recognizer,
                                              const pellox::ui::Touch& touch) override;

    // The recognisers' actions.
    void onPinch(pellox::ui::PinchGestureRecognizer& recognizer);
    void onPan(pellox::ui::PanGestureRecognizer& recognizer);
    void onTap(pellox::ui::TapGestureRecognizer& recognizer);
    void onTapDouble(pellox::ui::TapGestureRecognizer& recognizer);
    void onDoubleTap(pellox::ui::TapGestureRecognizer& recognizer);
    void onLongPress(pellox::ui::LongPressGestureRecognizer& recognizer);

  private:
    void makeRecognizers();
    // A point of the view relative to its centre as the map takes it: y upward, and moved
    // to the centre's place when heading up draws it 80 points below the middle.
    GeoPoint pointFromCentre(const pellox::ui::Point& p) const;
    void touchMap();
    // A one-finger double tap zooms in, a two-finger tap out.
    void zoomTap(pellox::ui::TapGestureRecognizer& recognizer, bool out);
    // The last presented frame at the screen's pixel size (the layer's is four times the
    // view's): made smaller once a frame, so that painting while the map stands (a screen
    // sliding in, a toast, a panel) only copies it.
    const pellox::gfx::Image& shownFrame();

    pellox::ui::Size _pixel_size;
    std::shared_ptr<pellox::ui::PinchGestureRecognizer> _gesture_pinch;
    std::shared_ptr<pellox::ui::PanGestureRecognizer> _gesture_pan;
    std::shared_ptr<pellox::ui::TapGestureRecognizer> _gesture_tap;
    std::shared_ptr<pellox::ui::TapGestureRecognizer> _gesture_tap_double;
    std::shared_ptr<pellox::ui::TapGestureRecognizer> _gesture_double_tap;
    std::shared_ptr<pellox::ui::LongPressGestureRecognizer> _gesture_long_press;
    pellox::ui::Point _gesture_touch_pos;
    pellox::ui::Point _gesture_last_pos;
    double _gesture_last_scale = 1.0;
    BMKMapViewGestureRecognizerDelegate* _gesture_delegate = nullptr;
    int _gesture_status = kNone;
    int iPanNumberOfTouches = 0;
    bool m_mapGestureEffect = false;
    BMKMapViewStateChangeDelegate* stateChange_delegate = nullptr;

    std::shared_ptr<pellox::gl::DrawingLayer> layer_ = std::make_shared<pellox::gl::DrawingLayer>();
    std::unique_ptr<BMKMapManager> manager_;
    MapGLRender* renderer_ = nullptr;
    BMKMapControl* control_ = nullptr;
    // The covered parts as last given, and the view's size they were taken at.
    std::vector<pellox::ui::Rect> covered_;
    pellox::ui::Size coveredIn_;
};
