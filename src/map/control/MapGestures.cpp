// What changes what the map shows: drags, pinch zoom, zoom steps, moves, the follow and
// heading-up modes, taps and long presses, and the animation step of every frame.
#include <cmath>
#include <limits>

#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/render/MapGLRender.h"
#include "map/style/DrawParaInterface.h"

namespace {

// Stand-ins for the steps beyond either end of the scale table when the zoom works out
// its snapping gap.
constexpr int32_t kAboveLargestStep = 1005000;
constexpr int32_t kBelowSmallestStep = 0;
// A centre step under this many whole pixels on both axes is not worth a frame.
constexpr int kMinStepPixels = 2;

// The neighbouring step, or -1 at the end of the table (or off it).
int32_t neighbour(int32_t scale, bool up) {
    // Preset so that a lookup reporting success without writing a step still reads as the end of
    // the table.
    int32_t next = -1;
    if (DrawParaInterface::getNextMapScale_isUp_nextScale(scale, up, &next) != 0) return -1;
    return next;
}

// Casting a double outside the int32 range is undefined in C++, so such values are clamped and NaN
// becomes 0. The rest is cut toward zero: -2.7 gives -2.
int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

}  // namespace

void BMKMapControl::closeBubble() {
    if (hooks_.closeBubble) hooks_.closeBubble();
}

// --- drag and pinch -------------------------------------------------------------------

void BMKMapControl::dragVec(float dx, float dy) {
    closeBubble();
    const double s = pixelScale();
    // The finger moves in screen axes; these terms turn its path back into map axes. At a quarter
    // turn (cosine 0, sine 1) a purely vertical drag changes the longitude alone.
    const double c = std::cos(dRotateAngle), sn = std::sin(dRotateAngle);
    float lonPerPixel = 0.0f, latPerPixel = 0.0f;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(static_cast<int32_t>(fDrawMapScale), &lonPerPixel,
                                                               &latPerPixel);
    // Points times pixelScale give pixels, and pixels times units per pixel give the map distance.
    // Unrotated, with dx 10, pixelScale 2 and 50 units per pixel, moveLon is 1000. It is
    // subtracted because dragging to the right brings in what lies to the left.
    const int32_t moveLon = truncToInt32((dx * s * c + dy * s * sn) * lonPerPixel);
    const int32_t moveLat = truncToInt32((dy * s * c - dx * s * sn) * latPerPixel);
    const GeoLocation centre(truncToInt32(double(MapCenterPoint.longitude) - moveLon),
                             truncToInt32(double(MapCenterPoint.latitude) - moveLat));
    setMapCenterPoint(centre);
    // The target moves along with the centre; otherwise the animation step would pull the map back
    // to the old target.
    setDestMapCenterPoint(centre);
    // During a pinch freeZoom asks for the frame itself.
    if (iStartZoomFlag != kZoomPinching) requestDraw();

    uint32_t state = iMapViewState;
    if ((state & kMapViewDragMask) == 0) state |= kMapViewDragging;
    // A drag always leaves follow mode.
    if (!(state & kMapViewBrowse)) state = (state & ~kMapViewModeMask) | kMapViewBrowse;
    setIMapViewState(state);
}

// Follow mode is not restored here. Ending the drag lets isNeedTypeset consider a new label
// layout, which it refuses while kMapViewDragging is set.
void BMKMapControl::dragVecEnd() {
    setIMapViewState(iMapViewState & ~kMapViewDragMask);
}

// The first call of a pinch records the starting step. The scale is measured from that start, not
// from the previous call, so repeated calls do not add up.
void BMKMapControl::freeZoom(float scale) {
    if (iStartZoomFlag == kZoomIdle) {
        iStartZoomFlag = kZoomPinching;
        iStartZoomScale = iMapScale;
    }
    // Fingers closing (scale below 1) zoom out to larger steps.
    if (neighbour(iMapScale, scale < 1.0f) == -1) return;
    // Written as a negation so that NaN is turned away together with zero and negative values
    // before the division.
    if (!(scale > 0.0f)) return;
    // A wide pinch stops at the table's ends: below the smallest step the drawn scale
    // truncates to 0 and every conversion divides by zero units per pixel.
    int32_t smallest = 0, largest = 0;
    DrawParaInterface::getMinMapScale(&smallest);
    DrawParaInterface::getMaxMapScale(&largest);
    // Starting at 20000, a scale of 2 gives 10000 and a scale of 0.5 gives 40000. The limits below
    // apply just when the table supplied one, as both presets are 0.
    fDrawMapScale = iStartZoomScale / scale;
    if (smallest > 0 && fDrawMapScale < smallest) fDrawMapScale = static_cast<float>(smallest);
    if (largest > 0 && fDrawMapScale > largest) fDrawMapScale = static_cast<float>(largest);
    // The target follows the fingers, so the animation step finds no distance to cover: 12345.6
    // drawn against 12345 gives a step of 0.
    iDestZoomScale = truncToInt32(fDrawMapScale);
    requestDraw();
}

// Ends the pinch by turning the free scale into a settled one and letting the animation go there.
// A fling is stopped even when no pinch was running.
void BMKMapControl::endfreeZoom(double scale) {
    stopFling();
    if (iStartZoomFlag != kZoomPinching) return;
    const float rate = static_cast<float>(scale);
    // A rate of zero, below zero or NaN falls back to the scale the pinch began with.
    const int32_t pinched = rate > 0.0f ? truncToInt32(iStartZoomScale / rate) : iStartZoomScale;
    const int32_t settled = DrawParaInterface::getScaleByMapScaleRate_scaleRate(pinched, rate);
    iDestZoomScale = settled > 0 ? settled : iMapScale;
    // Must be idle before the next animation step, which does not snap to the target while a pinch
    // is marked.
    iStartZoomFlag = kZoomIdle;
    // Holds back the label layout until centre, fling and scale have come to rest; isNeedTypeset
    // then clears the flag and asks for one layout.
    bIsAnimated = true;
    startAnimated();
}

// --- zoom steps -----------------------------------------------------------------------

void BMKMapControl::zoomStep(bool up) {
    stopFling();
    // Counted from the current step, not from the pending target. With steps 10000 and 20000, a
    // second zoom out while iMapScale is still 10000 aims at 20000 again.
    const int32_t next = neighbour(iMapScale, up);
    if (next == -1) return;  // at the end of the table
    iDestZoomScale = next;
    bIsAnimated = true;
    startAnimated();
}

// Steps are scale denominators, so zooming in means the next smaller one.
void BMKMapControl::zoomIn() {
    zoomStep(false);
}

void BMKMapControl::zoomOut() {
    zoomStep(true);
}

void BMKMapControl::setMapViewScale(int32_t scale) {
    stopFling();
    // Target, drawn scale and step are set together, so the map jumps there and the animation step
    // has no zoom left to run.
    iDestZoomScale = scale;
    fDrawMapScale = scale;
    setIMapScale(scale);
    startAnimated();
}

// Kinds 0 and 4 give the largest and smallest step, 1 and 2 the next smaller and larger, 3 the
// current one. An unknown kind leaves *scale untouched, so callers should preset it.
void BMKMapControl::getScaleLevel_scaleLevel(int kind, int32_t* scale) const {
    if (!scale) return;
    switch (kind) {
        case 0: DrawParaInterface::getMaxMapScale(scale); break;
        case 1: DrawParaInterface::getNextMapScale_isUp_nextScale(iMapScale, false, scale); break;
        case 2: DrawParaInterface::getNextMapScale_isUp_nextScale(iMapScale, true, scale); break;
        case 3: *scale = iMapScale; break;
        case 4: DrawParaInterface::getMinMapScale(scale); break;
        default: break;
    }
}

// Divides the whole drawn scale by the gap to the step it is heading for: step 10000, drawn 12000
// and next step 20000 give 1.2. It is 0 on the step itself and where the table has no neighbour on
// that side.
float BMKMapControl::getZoomRate() const {
    if (fDrawMapScale == iMapScale) return 0.0f;
    const int32_t n = neighbour(iMapScale, fDrawMapScale > iMapScale);
    if (n == -1) return 0.0f;
    return static_cast<float>(fDrawMapScale / std::abs(n - iMapScale));
}

// --- the animation step ---------------------------------------------------------------

void BMKMapControl::setDrawparmMapCenHandle() {
    // Scale step: it follows the drawn scale, one step per frame at most.
    if (fDrawMapScale > iMapScale) {
        // The step changes once the drawn scale has passed the neighbour, not on the way to it.
        // Just one neighbour is tried, so a long zoom walks through the table over several frames.
        const int32_t n = neighbour(iMapScale, true);
        if (n != -1 && fDrawMapScale > n) setIMapScale(n);
    } else {
        const int32_t n = neighbour(iMapScale, false);
        if (n != -1 && fDrawMapScale < n) setIMapScale(n);
    }
    // Drawn scale: it takes a fifth of the way to the target.
    int32_t g = 0;
    int32_t gap = 0;
    if (fDrawMapScale > iDestZoomScale) {
        // From 20000 to 10000, neighbouring steps, the frames take 2000, 1600, 1280 and 1024. The
        // fifth would take 819, which is under a tenth of the 10000 gap, so it snaps.
        g = truncToInt32((fDrawMapScale - iDestZoomScale) / 5.0);
        fDrawMapScale -= g;
        const int32_t up = neighbour(iDestZoomScale, true);
        gap = (up == -1 ? kAboveLargestStep : up) - iDestZoomScale;
    } else {
        g = truncToInt32((iDestZoomScale - fDrawMapScale) / 5.0);
        fDrawMapScale += g;
        const int32_t down = neighbour(iDestZoomScale, false);
        gap = iDestZoomScale - (down == -1 ? kBelowSmallestStep : down);
    }
    // Snap: once the steps get small, unless the fingers still pinch.
    if (g < gap / 10 && iStartZoomFlag != kZoomPinching) {
        // Both scales must land exactly on the target: the truncated fifth becomes 0 within 5
        // units of it, and isNeedTypeset waits for drawn scale and target to be equal.
        setIMapScale(iDestZoomScale);
        fDrawMapScale = iDestZoomScale;
    }
    // Degrees per pixel at the drawn scale, for the centre's step.
    float lonPerPixel = 0.0f, latPerPixel = 0.0f;
    // Read after the drawn scale has moved, so the pixel test below fits the scale this step
    // leaves behind.
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(static_cast<int32_t>(fDrawMapScale), &lonPerPixel,
                                                               &latPerPixel);
    // Centre: it takes a quarter of the way to the target.
    if (!isCentreMoving()) return;
    // Converted to double before subtracting, as the difference of two int32 values can overflow.
    const double dLon = double(DestMapCenterPoint.longitude) - MapCenterPoint.longitude;
    const double dLat = double(DestMapCenterPoint.latitude) - MapCenterPoint.latitude;
    // Divides below, so the check above has to return when centre and target coincide.
    const float length = std::sqrt(static_cast<float>(dLon * dLon + dLat * dLat));
    // For differences of 400 and 300 the length is 500 and the quarter 125, split into steps of
    // 100 and 75. The path stays straight.
    const double quarter = length / 4.0f;
    const double stepLon = quarter * (dLon / length), stepLat = quarter * (dLat / length);
    // One axis with enough pixels is sufficient. An axis whose units per pixel stayed 0 is
    // skipped, which avoids the division.
    auto farEnough = [&](double lon, double lat) {
        return (lonPerPixel > 0.0f && std::abs(truncToInt32(lon / lonPerPixel)) >= kMinStepPixels) ||
               (latPerPixel > 0.0f && std::abs(truncToInt32(lat / latPerPixel)) >= kMinStepPixels);
    };
    // Lands on the target when even the enlarged step is too small, so the motion ends. At 10
    // units per pixel and 80 units to go, the step is 20; with 60 left, 15 is too short and 37 is
    // taken; with 23 left, the centre jumps to the target.
    GeoLocation centre = DestMapCenterPoint;
    if (farEnough(stepLon, stepLat)) {
        centre = GeoLocation(truncToInt32(MapCenterPoint.longitude + stepLon),
                             truncToInt32(MapCenterPoint.latitude + stepLat));
    } else if (farEnough(stepLon * 2.5, stepLat * 2.5)) {
        centre = GeoLocation(truncToInt32(MapCenterPoint.longitude + stepLon * 2.5),
                             truncToInt32(MapCenterPoint.latitude + stepLat * 2.5));
    }
    setMapCenterPoint(centre);
}

// --- moves ----------------------------------------------------------------------------

void BMKMapControl::setCenterCoordinate_MapScale_mapAzimuth_animated(const GeoLocation& coordinate, int32_t scale,
                                                                     int32_t azimuth, bool animated) {
    stopFling();
    // An explicit move ends follow mode. An azimuth or scale of -1 means keep the present one.
    uint32_t state = (iMapViewState & ~kMapViewModeMask) | kMapViewBrowse;
    if (azimuth != -1) state = (state & ~kMapAzimuthMask) | (static_cast<uint32_t>(azimuth) & kMapAzimuthMask);
    setIMapViewState(state);
    if (animated) {
        bIsAnimated = true;
        startAnimated();
        // Just the targets are set here; the animation step brings centre and scale there over the
        // following frames.
        setDestMapCenterPoint(coordinate);
        if (scale != -1) iDestZoomScale = scale;
        return;
    }
    // Without animation target and present values are made equal, so a later animation step does
    // not move the map away again.
    setDestMapCenterPoint(coordinate);
    setMapCenterPoint(coordinate);
    if (scale != -1) {
        setIMapScale(scale);
        fDrawMapScale = scale;
        iDestZoomScale = scale;
    }
    requestDraw();
}

void BMKMapControl::scrollViewToPos(const GeoLocation& coordinate) {
    // Must come before the mode change: setHeadUpMapCenterPoint does nothing once follow mode is
    // off.
    if (isHeadUpMapMode()) setHeadUpMapCenterPoint();
    setIMapViewState((iMapViewState & ~kMapViewModeMask) | kMapViewBrowse);
    setCenterCoordinate_MapScale_mapAzimuth_animated(coordinate, -1, -1, true);
}

// Target and centre move together, so no animation starts, and storeCentre does not tell the view.
void BMKMapControl::upDataCenPoint(const GeoLocation& coordinate) {
    storeCentre(coordinate);
    setDestMapCenterPoint(coordinate);
}

int BMKMapControl::DrawMapByUFO_state_animated(int32_t scale, uint32_t azimuth, bool animated) {
    closeBubble();
    uint32_t state = (iMapViewState & ~kMapViewModeMask) | kMapViewFollow;
    // All bits set means the azimuth stays as it is; any other value is cut to the azimuth bits.
    if (azimuth != 0xFFFFFFFFu) state = (state & ~kMapAzimuthMask) | (azimuth & kMapAzimuthMask);
    setIMapViewState(state);
    stopFling();
    // Without a position hook the map stays centred where it is, though follow mode is already on.
    const GeoLocation position = hooks_.cursorPosition ? hooks_.cursorPosition() : MapCenterPoint;
    if (animated) {
        bIsAnimated = true;
        startAnimated();
        iDestZoomScale = scale;
        setDestMapCenterPoint(position);
    } else {
        iDestZoomScale = scale;
        fDrawMapScale = scale;
        setIMapScale(scale);
        setDestMapCenterPoint(position);
        storeCentre(position);  // without telling the view
        requestDraw();
    }
    if (hooks_.prefetchMapScale) hooks_.prefetchMapScale(iMapScale);
    return 0;
}

// --- azimuth and rotation -------------------------------------------------------------

void BMKMapControl::setMapAzimuth(uint32_t azimuth) {
    const uint32_t state = (iMapViewState & ~kMapAzimuthMask) | (azimuth & kMapAzimuthMask);
    // An unchanged azimuth ends here, so neither the angle is set again nor a draw event fired.
    if (state == iMapViewState) return;
    setIMapViewState(state);
    const uint32_t mode = azimuth & kMapAzimuthMask;
    if (mode == kMapAzimuthHeadingUp) {
        // The map turns against the cursor's angle so that the cursor points up. Azimuth values
        // other than heading-up and north-up leave the angle alone.
        setViewMapAngle(hooks_.cursorAngle ? -hooks_.cursorAngle() : 0.0);
    } else if (mode == kMapAzimuthNorthUp) {
        setViewMapAngle(0.0);
    }
    if (renderer_) renderer_->fireDrawMapEvent();
}

void BMKMapControl::setViewMapAngle(double angle) {
    if (angle != dRotateAngle) setDRotateAngle(angle);
}

// Both parts are needed: heading-up while browsing does not count.
bool BMKMapControl::isHeadUpMapMode() const {
    return (iMapViewState & kMapViewFollow) && (iMapViewState & kMapAzimuthMask) == kMapAzimuthHeadingUp;
}

void BMKMapControl::setHeadUpMapCenterPoint() {
    if (!isHeadUpMapMode()) return;
    // The constant is in points and the conversion expects pixels, hence the factor. The
    // coordinate now under that screen point becomes the new centre.
    setMapCenterPoint(convertCoordinateFromPoint(GeoPoint{0.0f, kHeadUpViewHeightPoints * pixelScale()}));
}

// Changes the mode bits alone; the azimuth stays.
void BMKMapControl::setMapViewNormalState() {
    setIMapViewState((iMapViewState & ~kMapViewModeMask) | kMapViewBrowse);
}

// Returns the angle to draw the cursor at, but also sets the map's rotation in two of its three
// cases.
float BMKMapControl::calcUFOAngle() {
    const double cursor = hooks_.cursorAngle ? hooks_.cursorAngle() : 0.0;
    if ((iMapViewState & kMapAzimuthMask) == kMapAzimuthHeadingUp) {
        if (iMapViewState & kMapViewFollow) {
            setDRotateAngle(-cursor);
            return 0.0f;  // the cursor points up the screen
        }
        // While browsing heading-up the map keeps its turn, so the cursor's angle is added to it:
        // 1.5 on a map turned by -1.0 gives 0.5.
        return static_cast<float>(cursor + dRotateAngle);
    }
    // Outside heading-up the map is put back to no rotation, so the cursor's own angle is its
    // screen angle.
    setDRotateAngle(0.0);
    return static_cast<float>(cursor);
}

// --- taps and long presses ------------------------------------------------------------

void BMKMapControl::tapEvent(GeoPoint point) {
    if (!(iMapGestureState & 0x1)) return;
    const float s = pixelScale();
    const GeoPoint pixels{point.fX * s, point.fY * s};
    // In measuring mode the tap goes to the view as a coordinate, and neither the bubble nor the
    // overlays react. Otherwise the overlays get it in pixels with the labels now displayed.
    if (iTapGestureActionState & 0x1) {
        const GeoLocation at = convertCoordinateFromPoint(pixels);
        if (mainView) mainView->tapGuestureMeasure(at);
    } else {
        closeBubble();
        if (hooks_.tapOverlay) hooks_.tapOverlay(pixels, pointDatas, getMapViewDrawPar());
    }
    requestDraw();
}

void BMKMapControl::paopaoLongPress(GeoPoint viewPoint) {
    // Bit 0x10 lies in the half that setLongPressGestureState writes. Unlike in tapEvent, the
    // point is passed on without pixelScale.
    if (!(iMapGestureState & 0x10)) return;
    closeBubble();
    if (hooks_.bubbleLongPress) hooks_.bubbleLongPress(viewPoint);
}

void BMKMapControl::srcLongPress(const GeoLocation& coordinate) {
    if (!(iMapGestureState & 0x10)) return;
    if (hooks_.showLongPressPin) hooks_.showLongPressPin(coordinate);
    if (hooks_.startLongPressSearch) hooks_.startLongPressSearch(coordinate);
}

// A result is dropped when the search is no longer wanted, and a missing hook counts as not
// wanted. The event carries any code, but just success shows a result.
void BMKMapControl::showLongPressOverlay(int code) {
    if (!hooks_.longPressSearchStillWanted || !hooks_.longPressSearchStillWanted()) return;
    if (hooks_.sendLongPressEvent) hooks_.sendLongPressEvent(code);
    if (code == kLongPressSearchSuccess && hooks_.showLongPressResult) hooks_.showLongPressResult();
}

void BMKMapControl::fressPaopao() {
    if (hooks_.refreshBubble) hooks_.refreshBubble();
}

// Replaces the low four bits and keeps the long-press half: state 0x11 with value 0 becomes 0x10.
// The value is not masked, so it must fit in those bits.
void BMKMapControl::setTapGestureState(int value) {
    iMapGestureState = (iMapGestureState & ~0xFu) | static_cast<uint32_t>(value);
}

// The value must already sit in the upper half: 0x10 switches long presses on, whereas 1 would set
// the tap bit instead.
void BMKMapControl::setLongPressGestureState(int value) {
    iMapGestureState = (iMapGestureState & ~0xF0u) | static_cast<uint32_t>(value);
}

// Kept in a field of its own; its lowest bit is what sends taps to measuring in tapEvent.
void BMKMapControl::setTapGestureMeasureActionState(int value) {
    iTapGestureActionState = (iTapGestureActionState & ~0xFu) | static_cast<uint32_t>(value);
}
