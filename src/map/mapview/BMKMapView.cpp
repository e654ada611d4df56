/*
 * Joins the touch screen and mouse wheel to the map control, and shows the frames that the
 * renderer presents. Recognizers call the on... handlers, which tell the gesture delegate and then
 * move, zoom or tap the map through the control. One shared status, _gesture_status, names the
 * gesture in progress, so that the delegate hears of one at a time. In the other direction the
 * control's notices go to the state delegate, but only while the view is in a window.
 * initWithCoder has to run first, since the handlers do nothing without a control.
 */
#include "map/mapview/BMKMapView.h"

#include <cmath>
#include <vector>

#include "map/control/BMKMapControl.h"
#include "map/grid/LabelGrid.h"
#include "map/grid/MapScreen.h"
#include "map/labels/MapLabelHooks.h"
#include "map/render/MapGLRender.h"
#include "map/style/DrawParaInterface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"

using namespace pellox;
using pellox::ui::GestureState;

namespace {

// A pinch must leave this band around 1 before it zooms.
constexpr double kPinchDeadZoneLow = 0.9;
constexpr double kPinchDeadZoneHigh = 1.1;

// A cancelled gesture is closed like a finished one; otherwise its status would stay set and keep
// later gestures from reporting their start.
bool endedOrCancelled(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled;
}

}  // namespace

BMKMapView::BMKMapView(const ui::Rect& frame) : ui::View(frame) {
    // The layer keeps contents scale 1, as a GL layer does: the renderer's four-times bounds
    // already draw at twice the screen's pixels, and the screen scale on top would double it.
    layer_->setFrame(ui::Rect(0, 0, frame.size.width, frame.size.height));
}

BMKMapView::~BMKMapView() {
    // The control is released only if it still points here: another view may have attached itself
    // since, and must stay attached.
    if (control_ && control_->getView() == this) control_->setView(nullptr);
    // The handler captures this, so it must not outlive the view in a layer that others may still
    // hold.
    if (layer_) layer_->setPresentHandler(nullptr);
}

bool BMKMapView::initWithCoder() {
    return initWithCoder(MapGLRender::Initance(), BMKMapControl::Instance());
}

bool BMKMapView::initWithCoder(MapGLRender& renderer, BMKMapControl& control) {
    renderer_ = &renderer;
    control_ = &control;
    makeRecognizers();
    _gesture_status = kNone;
    // Clears the gesture delegate, so a delegate has to be set after this call, not before it.
    _gesture_delegate = nullptr;
    m_mapGestureEffect = false;
    // Every presented frame is painted by this view.
    layer_->setPresentHandler([this] { setNeedsDisplay(); });
    MapLabels_Attach(control.hooks());
    control.setRenderer(&renderer);
    control.setView(this);
    // The control is asked for pixels, while bounds are in points: a view of 320 by 480 at scale 2
    // asks for 640 by 960.
    const float scale = MapScreen_Get().scale;
    control.requestFirstScreen(static_cast<float>(bounds().size.width * scale),
                               static_cast<float>(bounds().size.height * scale));
    // The renderer draws its first frame at once, with the control attached.
    return renderer.setLayer(layer_);
}

// Starts from an empty set, so a repeated initialisation does not leave two recognizers answering
// the same touch. The loop walks a copy because each removal changes the view's own list.
void BMKMapView::makeRecognizers() {
    for (const auto& r : std::vector<std::shared_ptr<ui::GestureRecognizer>>(gestureRecognizers()))
        removeGestureRecognizer(r.get());
    _gesture_pinch = std::make_shared<ui::PinchGestureRecognizer>();
    _gesture_pinch->addTarget([this](ui::GestureRecognizer& g) { onPinch(static_cast<ui::PinchGestureRecognizer&>(g)); });
    _gesture_pan = std::make_shared<ui::PanGestureRecognizer>();
    _gesture_pan->addTarget([this](ui::GestureRecognizer& g) { onPan(static_cast<ui::PanGestureRecognizer&>(g)); });
    _gesture_tap = std::make_shared<ui::TapGestureRecognizer>();
    _gesture_tap->addTarget([this](ui::GestureRecognizer& g) { onTap(static_cast<ui::TapGestureRecognizer&>(g)); });
    // Two similar names, two gestures: _gesture_tap_double is one finger tapping twice and zooms
    // in, _gesture_double_tap is two fingers tapping together and zooms out.
    _gesture_tap_double = std::make_shared<ui::TapGestureRecognizer>();
    _gesture_tap_double->numberOfTapsRequired = 2;
    _gesture_tap_double->addTarget(
        [this](ui::GestureRecognizer& g) { onTapDouble(static_cast<ui::TapGestureRecognizer&>(g)); });
    _gesture_double_tap = std::make_shared<ui::TapGestureRecognizer>();
    _gesture_double_tap->numberOfTouchesRequired = 2;
    _gesture_double_tap->addTarget(
        [this](ui::GestureRecognizer& g) { onDoubleTap(static_cast<ui::TapGestureRecognizer&>(g)); });
    _gesture_long_press = std::make_shared<ui::LongPressGestureRecognizer>();
    _gesture_long_press->addTarget(
        [this](ui::GestureRecognizer& g) { onLongPress(static_cast<ui::LongPressGestureRecognizer&>(g)); });

    // A single tap waits until the double tap and the long press have failed. Without this, the
    // first tap of a double tap would also act as a click. The two-finger tap waits in the same
    // way for the pinch, which also starts with two fingers.
    _gesture_tap->requireGestureRecognizerToFail(_gesture_tap_double);
    _gesture_tap->requireGestureRecognizerToFail(_gesture_long_press);
    _gesture_double_tap->requireGestureRecognizerToFail(_gesture_pinch);
    _gesture_double_tap->requireGestureRecognizerToFail(_gesture_long_press);

    const std::shared_ptr<ui::GestureRecognizer> all[] = {_gesture_pinch,      _gesture_pan,
                                                          _gesture_tap,        _gesture_tap_double,
                                                          _gesture_double_tap, _gesture_long_press};
    for (const auto& r : all) {
        r->setDelegate(this);
        // Touches still reach the view after a recognizer has claimed them, which touchesEnded
        // needs to report every touch to the delegate.
        r->setCancelsTouchesInView(false);
        addGestureRecognizer(r);
    }
}

// --- the view -------------------------------------------------------------------------

void BMKMapView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    // The layer sits at the view's own origin, so it follows the size of the frame but not its
    // position.
    layer_->setFrame(ui::Rect(0, 0, frame.size.width, frame.size.height));
}

void BMKMapView::layoutSubviews() {
    if (!manager_) {
        manager_ = std::make_unique<BMKMapManager>();
        manager_->start();
    }
    ui::View::layoutSubviews();
    // Compares the application's frame, not the view's bounds: resizing only the view does not get
    // here, while a rotation that swaps width and height does.
    const ui::Size size = ui::Screen::applicationFrame().size;
    if (size.width != _pixel_size.width || size.height != _pixel_size.height) {
        if (control_) control_->fressPaopao();
        _pixel_size = size;
    }
}

// Opens and closes the gate for the control's notices. It opens before the control is woken, so
// that notices sent during those calls get through, and closes before the control is paused.
void BMKMapView::willMoveToWindow(ui::Window* newWindow) {
    if (!control_) return;
    if (newWindow) {
        setNeedsDisplay();
        m_mapGestureEffect = true;
        control_->dealUpdataActorState();
        control_->startAnimated();
    } else {
        m_mapGestureEffect = false;
        control_->pauseAnimated();
    }
}

void BMKMapView::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    // Reports only the first touch of the set, whatever any recognizer makes of it.
    if (_gesture_delegate && !touches.empty()) _gesture_delegate->mapView_anyTouched(*this, touches.front().locationInView(this));
    ui::View::touchesEnded(touches, event);
}

void BMKMapView::drawRect(ui::Canvas& canvas, const ui::Rect&) {
    const gfx::Image& picture = shownFrame();
    if (!picture.isNull()) canvas.drawImage(picture, bounds());
}

const gfx::Image& BMKMapView::shownFrame() { return layer_->contentsAtScale(MapScreen_Get().scale); }

// --- the control's notices ------------------------------------------------------------

void BMKMapView::upDataScale(int32_t mapScale) {
    // A notice that arrives outside a window is dropped, not kept for later; the same holds for
    // the other notices below.
    if (m_mapGestureEffect && stateChange_delegate) stateChange_delegate->mapView_ChangeScale(*this, mapScale);
}

void BMKMapView::upDataCenter_Angle(const GeoLocation& centre, double angle) {
    if (m_mapGestureEffect && stateChange_delegate)
        stateChange_delegate->mapView_ChangeCenter_Angle(*this, centre, angle);
}

void BMKMapView::UpdataMapMode(uint32_t viewState) {
    if (m_mapGestureEffect && stateChange_delegate) stateChange_delegate->mapView_ChangeMode(*this, viewState);
}

void BMKMapView::RGUpdataMapCenter(const GeoLocation& centre) {
    if (m_mapGestureEffect && stateChange_delegate) stateChange_delegate->mapView_RGChangeCenter(*this, centre);
}

void BMKMapView::tapGuestureMeasure(const GeoLocation& coordinate) {
    if (m_mapGestureEffect && stateChange_delegate) stateChange_delegate->tapGuestureAction(coordinate);
}

// --- gestures -------------------------------------------------------------------------

bool BMKMapView::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) {
    // Only the pan is filtered. While one is in progress it takes no further touches; before that,
    // the place of the touch is kept, because onPan reports it as the start of the drag.
    if (&recognizer != _gesture_pan.get()) return true;
    if (_gesture_status == kPan) return false;
    _gesture_touch_pos = touch.locationInView(this);
    return true;
}

// Turns a view point into an offset from the map centre's place, in points with y upward; callers
// that need pixels multiply by the screen scale. In a view of 320 by 480, the point (200, 100)
// becomes (40, 140). In head-up mode the centre is drawn lower, so kHeadUpViewHeightPoints is
// added to the 140.
GeoPoint BMKMapView::pointFromCentre(const ui::Point& p) const {
    const ui::Rect b = bounds();
    double y = p.y - b.size.height / 2;
    if (control_ && control_->isHeadUpMapMode()) y -= kHeadUpViewHeightPoints;
    return GeoPoint{static_cast<float>(p.x - b.size.width / 2), static_cast<float>(-y)};
}

void BMKMapView::touchMap() {
    if (control_ && control_->hooks().prefetchMapTouch) control_->hooks().prefetchMapTouch();
}

// The delegate hears of a pinch only if it began with no other gesture in progress, but the
// control zooms in either case. A pan is closed first, so its drag end comes before the pinch's
// beginning.
void BMKMapView::onPinch(ui::PinchGestureRecognizer& recognizer) {
    if (!control_) return;
    const bool ended = endedOrCancelled(recognizer.state());
    // A pinch that begins during a pan ends the pan.
    if (_gesture_status == kPan) {
        if (_gesture_delegate) _gesture_delegate->mapView_dragEnd(*this, _gesture_last_pos);
        _gesture_status = kNone;
    }
    // The scale is taken whatever gesture is in progress: a pinch that starts during a long
    // press would otherwise zoom by the last pinch's final scale.
    _gesture_last_scale = recognizer.scale();
    if (_gesture_status == kNone && recognizer.state() == GestureState::Began) {
        _gesture_status = kPinch;
        if (_gesture_delegate) _gesture_delegate->mapView_pinchBegan(*this, _gesture_last_scale);
    }
    if (_gesture_status == kPinch) {
        if (!ended) {
            if (_gesture_delegate) _gesture_delegate->mapView_pinchScale(*this, _gesture_last_scale);
        } else {
            if (_gesture_delegate) _gesture_delegate->mapView_pinchEnd(*this, _gesture_last_scale);
            _gesture_status = kNone;
        }
    }
    touchMap();
    // The end is passed on even if the pinch never left the dead zone, and before the test for it.
    if (ended) {
        control_->endfreeZoom(_gesture_last_scale);
        return;
    }
    // The dead zone holds only until the control reports kZoomPinching. A first scale of 1.05 is
    // ignored and 1.15 starts the zoom; if the fingers then return to 1.05, that value is passed
    // on, so the map does not stick near 1.
    if (control_->getFreeZoomState() != kZoomPinching && _gesture_last_scale >= kPinchDeadZoneLow &&
        _gesture_last_scale <= kPinchDeadZoneHigh) {
        return;
    }
    control_->freeZoom(static_cast<float>(_gesture_last_scale));
}

void BMKMapView::onPan(ui::PanGestureRecognizer& recognizer) {
    if (!control_) return;
    const GestureState state = recognizer.state();
    const bool ended = endedOrCancelled(state);
    if (_gesture_status == kNone && state == GestureState::Began) {
        _gesture_status = kPan;
        if (_gesture_delegate) _gesture_delegate->mapView_dragBegan(*this, _gesture_touch_pos);
    }
    if (_gesture_status == kPan) {
        if (!ended) {
            _gesture_last_pos = recognizer.locationInView(this);
            if (_gesture_delegate) _gesture_delegate->mapView_dragMove(*this, _gesture_last_pos);
        } else {
            // The end is reported at the last moved position, because the final event does not
            // update it.
            if (_gesture_delegate) _gesture_delegate->mapView_dragEnd(*this, _gesture_last_pos);
            _gesture_status = kNone;
        }
    }
    // The count is taken while the fingers move, since at the end they have already lifted. The
    // fling below depends on it.
    if (state == GestureState::Changed) iPanNumberOfTouches = recognizer.numberOfTouches();
    ui::Point translation = recognizer.translationInView(this);
    // Resetting the translation makes each event carry only its own step: a finger at 10 and then
    // 15 points from its start gives 10 and then 5. Without the reset the map would run ahead of
    // the finger.
    recognizer.setTranslation_inView(ui::Point{0, 0}, this);
    translation.y = -translation.y;
    control_->setHeadUpMapCenterPoint();
    const ui::Point velocity = recognizer.velocityInView(this);
    // A finger that rested before lifting has no velocity: the drag still ends.
    if (velocity.x == 0 && velocity.y == 0 && !ended) return;
    BMKMapViewScroll& scroll = control_->scroller();
    if (!ended && scroll.bIsFinishScroll()) {
        control_->dragVec(static_cast<float>(translation.x), static_cast<float>(translation.y));
        return;
    }
    // The pan ended, or a fling still runs: a new fling replaces it.
    control_->dragVecEnd();
    control_->startAnimated();
    scroll.removeAllScrollDatas();
    // Only a one-finger pan flings, and the old scroll data is gone by now, so two flings never
    // mix. If no fling results, the animated flag is left as it was.
    if (iPanNumberOfTouches <= 1) scroll.fling(velocity.x, velocity.y, control_->getMapViewDrawPar());
    if (!scroll.bIsFinishScroll()) control_->setBIsAnimated(true);
}

// --- what covers the map --------------------------------------------------------------------

void BMKMapView::setCoveredAreas(const std::vector<ui::Rect>& areas) {
    const ui::Size size = bounds().size;
    // The size belongs to the comparison because the rectangles are measured from the middle: the
    // same areas in a resized view give other results.
    if (areas == covered_ && size == coveredIn_) return;
    covered_ = areas;
    coveredIn_ = size;
    // To the label grid's rectangles: pixels from the middle of the view, y upward.
    const double s = MapScreen_Get().scale;
    std::vector<RectF> rects;
    rects.reserve(areas.size());
    for (const ui::Rect& a : areas) {
        // Left, lower, right and upper edge; as y turns upward, maxY gives the lower one. In a
        // view of 320 by 480 at scale 2, a bar over the top 40 points becomes (-320, 400, 320,
        // 480).
        rects.push_back({static_cast<float>((a.minX() - size.width / 2) * s),
                         static_cast<float>((size.height / 2 - a.maxY()) * s),
                         static_cast<float>((a.maxX() - size.width / 2) * s),
                         static_cast<float>((size.height / 2 - a.minY()) * s)});
    }
    // The label grid comes first, as the move in the next step gives the list away.
    LabelGrid_SetCovered(rects);
    if (control_) control_->setCoveredAreas(std::move(rects));
}

// --- the mouse wheel ----------------------------------------------------------------------

bool BMKMapView::scrollWheel(const ui::Point& location, int notches) {
    if (!control_) return false;
    // From the scale a zoom under way is headed for, so that quick notches add up.
    const int32_t from = control_->getIDestZoomScale();
    int32_t to = from;
    // Each notch is one step in the scale table, and negative notches ask for the step up. Running
    // out of steps keeps the last scale found, so three notches with one step left still zoom by
    // one.
    for (int n = 0; n < std::abs(notches); ++n) {
        int32_t next = -1;
        if (DrawParaInterface::getNextMapScale_isUp_nextScale(to, notches < 0, &next) != 0 || next <= 0) break;
        to = next;
    }
    if (to == from) return true;  // at the end of the table
    touchMap();
    const GeoPoint atCentre = pointFromCentre(location);
    if (std::hypot(atCentre.fX, atCentre.fY) < 1.0) {
        // Over the centre's place: a zoom where the map stands, its mode kept, as the
        // zoom buttons do.
        control_->scroller().removeAllScrollDatas();
        control_->setIDestZoomScale(to);
        control_->setBIsAnimated(true);
        control_->startAnimated();
        return true;
    }
    // Elsewhere the map moves, so it is browsed from here on; the centre drawn below the
    // middle while heading up goes back to the middle first.
    control_->setHeadUpMapCenterPoint();
    control_->setMapViewNormalState();
    // Worked out again, because leaving head-up mode above may have moved the centre's place, and
    // atCentre was measured from the old one.
    const GeoPoint rel = pointFromCentre(location);
    const float s = MapScreen_Get().scale;
    const GeoLocation pointed = control_->convertCoordinateFromPoint(GeoPoint{rel.fX * s, rel.fY * s});
    const GeoLocation centre = control_->getMapCenterPoint();
    // The pointer's offset from the centre covers fewer units at the new scale: the
    // centre moves toward the pointed place (or away) by as much.
    float lonNow = 0, latNow = 0, lonTo = 0, latTo = 0;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(static_cast<int32_t>(control_->getFDrawMapScale()),
                                                               &lonNow, &latNow);
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(to, &lonTo, &latTo);
    // Guards the divisions below; written as a negation, it also catches values that are not
    // numbers.
    if (!(lonNow > 0) || !(latNow > 0)) return true;
    // Keeps the pointed place under the pointer. If the units per pixel halve, kLon is 0.5: with
    // the pointer at 1000 and the centre at 600, the new centre is 1000 - 400 * 0.5 = 800. The
    // remaining 200 units cover as many pixels as the 400 did before.
    const double kLon = lonTo / lonNow, kLat = latTo / latNow;
    const GeoLocation target(
        static_cast<int32_t>(std::lround(pointed.longitude - (double(pointed.longitude) - centre.longitude) * kLon)),
        static_cast<int32_t>(std::lround(pointed.latitude - (double(pointed.latitude) - centre.latitude) * kLat)));
    control_->setCenterCoordinate_MapScale_mapAzimuth_animated(target, to, -1, true);
    return true;
}

void BMKMapView::onTap(ui::TapGestureRecognizer& recognizer) {
    if (!control_ || recognizer.state() != GestureState::Ended) return;
    const ui::Point at = recognizer.locationInView(this);
    // The delegate gets the place in view points, and only when no other gesture is in progress;
    // the control gets each completed tap, measured from the centre.
    if (_gesture_status == kNone && _gesture_delegate) _gesture_delegate->mapView_clicked(*this, at);
    control_->tapEvent(pointFromCentre(at));
}

void BMKMapView::onTapDouble(ui::TapGestureRecognizer& recognizer) {
    zoomTap(recognizer, false);
}

void BMKMapView::onDoubleTap(ui::TapGestureRecognizer& recognizer) {
    zoomTap(recognizer, true);
}

// Serves both zooming taps. As with a single tap, a gesture in progress silences the delegate but
// does not stop the zoom.
void BMKMapView::zoomTap(ui::TapGestureRecognizer& recognizer, bool out) {
    if (!control_ || recognizer.state() != GestureState::Ended) return;
    if (_gesture_status == kNone && _gesture_delegate) {
        const ui::Point at = recognizer.locationInView(this);
        out ? _gesture_delegate->mapView_doubleclick(*this, at) : _gesture_delegate->mapView_clickdouble(*this, at);
    }
    out ? control_->zoomOut() : control_->zoomIn();
    touchMap();
}

void BMKMapView::onLongPress(ui::LongPressGestureRecognizer& recognizer) {
    if (!control_) return;
    const GestureState state = recognizer.state();
    if (_gesture_status == kNone && state == GestureState::Began) {
        _gesture_status = kLongPress;
        const ui::Point at = recognizer.locationInView(this);
        // The map point under the finger, taken before the centre moves to the middle of
        // the view: afterwards the same screen point would name a point 80 points away.
        const GeoPoint rel = pointFromCentre(at);
        const float s = MapScreen_Get().scale;
        const GeoLocation pressed = control_->convertCoordinateFromPoint(GeoPoint{rel.fX * s, rel.fY * s});
        if (control_->isHeadUpMapMode()) {
            control_->setHeadUpMapCenterPoint();
            control_->setDestMapCenterPoint(control_->getMapCenterPoint());
        }
        // The two calls take different places: the first the finger's position in view points, the
        // second the map coordinate saved above. The press acts once, when it begins; until it
        // ends, its status keeps a pan or pinch from being reported to the delegate.
        control_->paopaoLongPress(GeoPoint{static_cast<float>(at.x), static_cast<float>(at.y)});
        control_->srcLongPress(pressed);
    } else if (_gesture_status == kLongPress && endedOrCancelled(state)) {
        _gesture_status = kNone;
    }
}
