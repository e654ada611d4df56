/*
 * Turns the bubble manager's messages into changes of a fixed set of bubble views laid over the
 * map view. make builds the container and its bubbles before registering it with the manager; from
 * then on one message opens a bubble, another gives it a new point as the map moves, and
 * deletePaopaoAnimate puts all of them away. A long press takes the longer path: the pressed point
 * becomes a coordinate, the map is shifted if the pin and its bubble lack room, and a provisional
 * info stands in the bubble until the lookup's result replaces it.
 */
#include "overlay/bubble/ViewContainMap.h"

#include <algorithm>
#include <cmath>

#include "engine/geo/Geodesy.h"
#include "map/mapview/BMKMapView.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BubbleRoom.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Application.h"

using namespace pellox;

std::shared_ptr<ViewContainMap> ViewContainMap::make(std::shared_ptr<BMKMapView> mapView) {
    // The size must be read here, before the pointer is moved into the container. With no map view
    // the container still gets its bubbles and is registered.
    const ui::Rect frame = mapView ? mapView->frame() : ui::Rect();
    auto container = std::make_shared<ViewContainMap>(ui::Rect(0, 0, frame.size.width, frame.size.height));
    container->setName("ViewOfMap");
    container->mapView_ = std::move(mapView);
    if (container->mapView_) {
        container->mapView_->setName("mapView");
        container->insertSubview_atIndex(container->mapView_, 0);
        container->mapView_->setFrame(container->bounds());
    }
    container->makeBlebs();
    // Comes after makeBlebs because the message handlers use the bubble pointers unchecked. The
    // manager keeps only a raw pointer, which the destructor takes back.
    BMKAnimateMng::Instance().setPaoPaoDelegte(container.get());
    return container;
}

ViewContainMap::ViewContainMap(const ui::Rect& frame) : ui::View(frame) {}

ViewContainMap::~ViewContainMap() {
    // Another container may have registered since; its registration must survive the end of this
    // one.
    if (BMKAnimateMng::Instance().paoPaoDelegte() == this) BMKAnimateMng::Instance().setPaoPaoDelegte(nullptr);
}

void ViewContainMap::makeBlebs() {
    // The casts are unchecked, so the factory must return for each kind the very class named here.
    // The destination bubble is made directly because it shares kBubbleCell with m_test and is
    // told apart by info class alone.
    Actor_ManageBleb& factory = Actor_ManageBleb::Instance();
    m_test = std::static_pointer_cast<Actor_LongEnter_Cell>(factory.creatBlebWithType(kBubbleCell));
    m_image = std::static_pointer_cast<Actor_LongEnter_Image>(factory.creatBlebWithType(kBubblePin));
    // A second cell, apart from m_test: it belongs to the pin, so that tapped labels and long
    // presses do not share one view.
    m_LongBleb = std::static_pointer_cast<Actor_LongEnter_Cell>(factory.creatBlebWithType(kBubbleCell));
    m_image->initWithSomething(m_LongBleb);
    m_PaoPao = std::static_pointer_cast<Actor_TableViewPaoPao>(factory.creatBlebWithType(kBubbleList));
    m_UFO = std::static_pointer_cast<Actor_DoubleLine_Bleb>(factory.creatBlebWithType(kBubbleOwnPosition));
    m_destBleb = std::make_shared<Actor_Dest_Bleb>();
    m_singleBleb = std::static_pointer_cast<Actor_SingleLine_Bleb>(factory.creatBlebWithType(kBubbleSingleLine));
    const std::pair<const char*, std::shared_ptr<ui::View>> blebs[] = {
        {"m_test", m_test},         {"m_image", m_image}, {"m_LongBleb", m_LongBleb},   {"m_PaoPao", m_PaoPao},
        {"m_UFO", m_UFO},           {"m_destBleb", m_destBleb}, {"m_singleBleb", m_singleBleb}};
    for (const auto& [name, view] : blebs) {
        view->setName(name);
        addSubview(view);
    }
}

void ViewContainMap::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    if (mapView_) mapView_->setFrame(ui::Rect(0, 0, frame.size.width, frame.size.height));
}

void ViewContainMap::willMoveToWindow(ui::Window* newWindow) {
    // Only leaving for no window closes the bubble; a change straight from one window to another
    // keeps it.
    if (!newWindow && window()) MapInterface::deleteAnimate();
}

// --- the manager's messages -------------------------------------------------------------

void ViewContainMap::paopaoSrcShow_datas(ui::Point point, const OverlayList& overlays) {
    if (overlays.empty() || !overlays.front()) return;
    const std::shared_ptr<BMKOverlayBase>& first = overlays.front();
    LongEnterPaoPaoDelegate* own = first->popupDelegate();
    const int kind = first->overlayBubbleType();
    // The first overlay decides for the whole group. Three overlays of the cell kind open the
    // list, while three of the single-line kind still open one single-line bubble with the first
    // one's info.
    if (overlays.size() > 1 && kind != kBubbleSingleLine) {
        m_PaoPao->setLongEnterPaoPaoDelegte(own);
        m_PaoPao->initWithStyle(overlays);
        m_PaoPao->setCenterPaoPao(point);
        return;
    }
    Actor_HubbleBase* chosen = nullptr;
    if (kind == kBubbleOwnPosition) {
        // The own position and the destination report to the hosting screen, whereas the list and
        // the plain cell report to the first overlay's own delegate.
        m_UFO->setLongEnterPaoPaoDelegte(paoDelegte);
        chosen = m_UFO.get();
    } else if (kind == kBubbleSingleLine) {
        chosen = m_singleBleb.get();
    } else if (kind == kBubbleCell && first->overlayInfoClass() == kInfoClassDest) {
        m_destBleb->setLongEnterPaoPaoDelegte(paoDelegte);
        chosen = m_destBleb.get();
    } else if (kind == kBubbleCell) {
        m_test->setLongEnterPaoPaoDelegte_Type(own, kPaoPaoTapLabel);
        chosen = m_test.get();
    }
    // A lone overlay of the pin or list kind, or of an unknown kind, opens nothing.
    if (!chosen) return;
    chosen->show_Point(true, point);
    chosen->setInfoId(first);
}

void ViewContainMap::paopaoShow_overlayBubbleType_overlayInfoClass(ui::Point point, int kind, int infoClass) {
    // Gives an open bubble its new point; the false passed on sets this apart from opening, which
    // passes true. The single-line kind has no case and gets no new point.
    switch (kind) {
        case kBubbleCell:
            if (infoClass == kInfoClassDest) {
                m_destBleb->show_Point(false, point);
            } else {
                m_test->show_Point(false, point);
            }
            break;
        case kBubblePin:
            // The pin stays as the press placed it while its place is within 0.1 point on both
            // axes of where it stood then: 100.05 against 100 is skipped, 100.2 is not.
            if (std::abs(point.x - _longPressPoint.x) < 0.1 && std::abs(point.y - _longPressPoint.y) < 0.1) break;
            m_x = static_cast<int32_t>(point.x);
            m_y = static_cast<int32_t>(point.y);
            m_image->downshow_Point(false, point);
            break;
        case kBubbleOwnPosition: m_UFO->show_Point(false, point); break;
        case kBubbleList: m_PaoPao->setCenterPaoPao(point); break;
        default: break;
    }
}

void ViewContainMap::paopaoTapPOISucess_animateData(ui::Point point, const std::shared_ptr<BMKOverlayBase>& label) {
    m_test->setLongEnterPaoPaoDelegte_Type(paoDelegte, kPaoPaoTapLabel);
    m_test->show_Point(true, point);
    m_test->setInfoId(label);
}

void ViewContainMap::paopaolongPressage(ui::Point t) {
    MapInterface::setMapViewNormalState();
    const GeoLocation at = coordinateOf(t);
    // Must come before the delegate is set, since it clears the pin's delegate along with hiding
    // whatever was open.
    deletePaopaoAnimate();
    m_image->setLongEnterPaoPaoDelegte(paoDelegte);
    auto provisional = std::make_shared<BMKOverlayBase>();
    provisional->setStrTitle(kPaoPaoLongPressTitle);
    provisional->setCoor(at);
    provisional->setStrLeftIcon(kBubbleLeftButtonImage);
    provisional->setStrRightIcon(kBubbleRightButtonImage);
    setInfoId(provisional);  // sizes the bubble
    // A press past the earth's edges takes the nearest place on them: the pin lands there.
    const ui::Point onEdge = pointOf(at);
    // Each axis is corrected on its own: a press beyond the eastern edge keeps its y and takes
    // only the x of that edge.
    if (std::abs(at.longitude) == GEO_MAX_LONGITUDE) t.x = onEdge.x;
    if (std::abs(at.latitude) == GEO_MAX_LATITUDE) t.y = onEdge.y;
    t = scrollPinBubbleIntoView(t, at);
    // Read after the scroll, which may have moved the map; an earlier point would not match those
    // the manager sends later.
    _longPressPoint = BMKAnimateDataMng::screenPointOfCoordinate(at);
    m_x = static_cast<int32_t>(t.x);
    m_y = static_cast<int32_t>(t.y);
    m_image->downshow_Point(true, t);
}

// View points run from the top left with y down, map pixels from the centre with y up. In a 320 by
// 480 view at scale 2, (200, 100) becomes ((200 - 160) * 2, -(100 - 240) * 2) = (80, 280).
GeoLocation ViewContainMap::coordinateOf(ui::Point t) const {
    const double w = bounds().size.width / 2, h = bounds().size.height / 2;
    const double s = ui::Screen::scale();
    return MapInterface::convertCoordinateFromPoint(
        GeoPoint{static_cast<float>((t.x - w) * s), static_cast<float>(-(t.y - h) * s)});
}

// The inverse of coordinateOf: in the same view, pixels (80, 280) give 160 + 40 = 200 and 240 -
// 140 = 100.
ui::Point ViewContainMap::pointOf(const GeoLocation& coordinate) const {
    const double w = bounds().size.width / 2, h = bounds().size.height / 2;
    const double s = ui::Screen::scale();
    const GeoPoint p = MapInterface::convertPointFromCoordinate(coordinate);
    return {w + p.fX / s, h - p.fY / s};
}

ui::Point ViewContainMap::scrollPinBubbleIntoView(ui::Point t, const GeoLocation& at) {
    constexpr double kMargin = 4;  // from the view's edges and from what covers the map
    // Reads the sizes the views have now, so the info must already have been set on the pin.
    const ui::Size pin = m_image->frame().size, bubble = m_LongBleb->frame().size;
    // The pin stands on its tip, its bubble a little above it, both centred on the point.
    const std::vector<ui::Rect> shape = {
        ui::Rect(-pin.width / 2, -pin.height, pin.width, pin.height),
        ui::Rect(-bubble.width / 2, -(Actor_LongEnter_Image::kBubbleAbovePin + bubble.height), bubble.width,
                 bubble.height)};
    const ui::Size b = bounds().size;
    const ui::Rect room(kMargin, kMargin, b.width - 2 * kMargin, b.height - 2 * kMargin);
    // Where nothing has room, the middle of the map, where the bubbles of tapped places open.
    const ui::Point to =
        BubbleRoom_clearAnchor(shape, t, room, coveredAreas_, kMargin).value_or(ui::Point{b.width / 2, b.height / 2});
    // To shift the map by dx, the place dx to the left of the middle must become the centre. A pin
    // at x = 10 that needs 74 gives dx = 64; in a view 320 wide the place at 96 moves to 160, and
    // the pin's place with it.
    const double dx = to.x - t.x, dy = to.y - t.y;
    // Exact comparison works because an anchor that fits comes back unchanged.
    if (dx == 0 && dy == 0) return t;
    // At once, before the lookup notes the map's centre: a map that moves on afterwards
    // tells the lookup that the user went elsewhere.
    const GeoLocation centre = coordinateOf({b.width / 2 - dx, b.height / 2 - dy});
    // Not animated, because pointOf below has to see the map where it has arrived.
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(centre, -1, -1, false);
    // Against an edge of the earth the map moves only so far: then the pin goes where the
    // place stands (a point apart is only the rounding of the move).
    const ui::Point now = pointOf(at);
    // If 74 was wanted and the place stands at 73.6, the pin takes 74; if the map stopped with it
    // at 40, the pin takes 40.
    return std::abs(now.x - to.x) <= 1 && std::abs(now.y - to.y) <= 1 ? to : now;
}

void ViewContainMap::paopaolongPressageSucess_animateData(ui::Point, const std::shared_ptr<BMKOverlayBase>& result) {
    // The point is ignored: the result changes what the pin's bubble says, not where it stands.
    setInfoId(result);
}

void ViewContainMap::setInfoId(const std::shared_ptr<BMKOverlayBase>& info) {
    m_infoId = info;
    m_image->setInfoId(info);
}

// Puts every bubble away whichever is open, so it can be called at any time once the bubbles
// exist. Delegates are raw pointers and are dropped here, so each opening has to set its own
// again; the single-line bubble is given none in this class. The info and the long-press point
// keep their last values.
void ViewContainMap::deletePaopaoAnimate() {
    m_test->hidden(true);
    m_test->setLongEnterPaoPaoDelegte_Type(nullptr, kPaoPaoTapLabel);
    m_test->setBlebHeight(0, 0);
    m_image->imagehidden(true);
    m_image->setLongEnterPaoPaoDelegte(nullptr);
    m_PaoPao->hidden(true);
    m_PaoPao->setLongEnterPaoPaoDelegte(nullptr);
    m_PaoPao->setM_xMove(0);
    m_PaoPao->setM_yMove(0);
    m_UFO->hidden(true);
    m_UFO->setLongEnterPaoPaoDelegte(nullptr);
    m_destBleb->hidden(true);
    m_destBleb->setLongEnterPaoPaoDelegte(nullptr);
    m_singleBleb->hidden(true);
}
