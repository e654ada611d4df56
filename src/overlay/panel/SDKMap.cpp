#include "overlay/panel/SDKMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "engine/events/EventIds.h"
#include "engine/geo/Geodesy.h"
#include "map/control/BMKMapControl.h"
#include "matching/location/LocationProvider.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

using namespace pellox;

namespace {

constexpr const char* kNoGpsTitle = "定位服务没有打开";
constexpr const char* kNoGpsMessage = "打开“定位服务”来允许“峦汐导航”确定您的位置";
constexpr const char* kNoGpsButton = "我知道了";

// Accuracy classes of the location event: a fix of 1 to 100 m, anything else.
constexpr int kPreciseClass = 50;
constexpr int kCoarseClass = 100;
// The distance box when the geodesy cannot tell one: no number rather than a wrong one.
constexpr int32_t kUnknownDistance = std::numeric_limits<int32_t>::min();
constexpr const char* kUnknownDistanceText = "--";
// Base angle that turns the geodesy's angle from east into an angle from south.
constexpr int kFromSouth = 270;

const ui::Color kControlBackground{1, 1, 1, 0.9f};
const ui::Color kControlText{0.15f, 0.15f, 0.15f, 1};

std::string metresText(int32_t metres) {
    char text[32];
    if (metres > 999) {
        std::snprintf(text, sizeof text, "%dkm", metres / 1000);
    } else {
        std::snprintf(text, sizeof text, "%dm", metres);
    }
    return text;
}

std::shared_ptr<ViewContainMap>& sharedContainer() {
    static std::shared_ptr<ViewContainMap> container;
    return container;
}

std::function<SDKMapLocation()>& locationSource() {
    static std::function<SDKMapLocation()> source;
    return source;
}

}  // namespace

// --- the shared container -----------------------------------------------------------

std::shared_ptr<ViewContainMap> SDKMap::getSDKMapViewObject() {
    std::shared_ptr<ViewContainMap>& container = sharedContainer();
    if (!container) {
        auto map = std::make_shared<BMKMapView>(ui::Screen::applicationFrame());
        map->initWithCoder();
        container = ViewContainMap::make(std::move(map));
    }
    return container;
}

void SDKMap::setSDKMapViewObject(std::shared_ptr<ViewContainMap> container) {
    sharedContainer() = std::move(container);
}

void SDKMap::setLocationSource(std::function<SDKMapLocation()> source) {
    locationSource() = std::move(source);
}

SDKMapLocation SDKMap::readLocation() {
    if (locationSource()) return locationSource()();
    const LocationProvider& provider = LocationProvider::GetInstance();
    return SDKMapLocation{provider.getlocationServicesEnabled() != 0, provider.getLocationStatus(),
                          provider.getGPSPrecision()};
}

// --- making the panel ---------------------------------------------------------------------

std::shared_ptr<SDKMap> SDKMap::make(const ui::Rect& frame) {
    auto panel = std::make_shared<SDKMap>(frame);
    panel->initWithCoder();
    return panel;
}

SDKMap::SDKMap(const ui::Rect& frame) : ui::View(frame) {
    setName("SDKMap");
    makeControls();
    placeControls();
}

SDKMap::~SDKMap() {
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    const std::shared_ptr<ViewContainMap>& container = sharedContainer();
    if (container && container->mapView() && container->mapView()->stateChangeDelegate() == this) {
        container->mapView()->setStateChangeDelegate(nullptr);
        container->mapView()->setCoveredAreas({});
        container->setCoveredAreas({});
        container->setPaoDelegte(nullptr);
    }
}

void SDKMap::initWithCoder() {
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, EventNotificationName(EVENT_ID_LOCATION_STATE_CHANGED),
        [this](const foundation::Notification&) { getGPSChange(); });
    m_NOGPSDialog = std::make_shared<ui::AlertView>(kNoGpsTitle, kNoGpsMessage, nullptr, kNoGpsButton);
}

void SDKMap::makeControls() {
    auto button = [this](const char* name, const char* title, std::function<void()> action) {
        auto b = std::make_shared<ui::Button>();
        b->setName(name);
        if (*title) {
            b->setTitle_forState(title, ui::kControlStateNormal);
            b->setTitleColor_forState(kControlText, ui::kControlStateNormal);
            b->setTitleColor_forState(ui::grayColor(0.7f), ui::kControlStateDisabled);
            b->setTitleFont(ui::Font::boldSystemFont(22));
        }
        b->setBackgroundColor(kControlBackground);
        b->addTarget(ui::ControlEvent::TouchUpInside, std::move(action));
        addSubview(b);
        return b;
    };
    m_mapScale_out = button("m_mapScale_out", "－", [this] { dealScaleOut(); });
    m_mapScale_in = button("m_mapScale_in", "＋", [this] { dealScaleIn(); });
    m_mapScale_num = std::make_shared<ui::Label>();
    m_mapScale_num->setName("m_mapScale_num");
    m_mapScale_num->setFont(ui::Font::boldSystemFont(13));
    m_mapScale_num->setTextColor(kControlText);
    // On the controls' own ground, so that it reads on the day map and the night map alike.
    m_mapScale_num->setBackgroundColor(kControlBackground);
    m_mapScale_num->setTextAlignment(ui::TextAlignment::Center);
    m_mapScale_num->setHidden(true);
    addSubview(m_mapScale_num);
    m_mapUFOBack = button("m_mapUFOBack", "", [this] { dealUFOBack(); });
    m_mapAzimuth = button("m_mapAzimuth", "", [this] { dealAzimuth(); });
    m_backUFOImage = std::make_shared<ui::ImageView>(ui::imageNamed("sdkmap_compass.png"));
    m_backUFOImage->setName("m_backUFOImage");
    m_backUFOImage->setUserInteractionEnabled(false);
    m_mapAzimuth->addSubview(m_backUFOImage);

    m_centerLable = std::make_shared<ui::View>();
    m_centerLable->setName("m_centerLable");
    m_centerLable->setBackgroundColor(ui::Color{0, 0, 0, 0.6f});
    m_centerLable->setUserInteractionEnabled(false);
    m_centerLable->setHidden(true);
    addSubview(m_centerLable);
    m_mapCenterImg = std::make_shared<ui::ImageView>(ui::imageNamed("sdkmap_arrow.png"));
    m_mapCenterImg->setName("m_mapCenterImg");
    m_centerLable->addSubview(m_mapCenterImg);
    m_centerLableNum = std::make_shared<ui::Label>();
    m_centerLableNum->setName("m_centerLableNum");
    m_centerLableNum->setFont(ui::Font::boldSystemFont(15));
    m_centerLableNum->setTextColor(ui::whiteColor());
    m_centerLable->addSubview(m_centerLableNum);
}

namespace {

constexpr double kMargin = 10;  // from the panel's edges
constexpr double kGap = 6;      // from a screen's own bars and buttons

bool clearOfAll(const ui::Rect& r, const std::vector<ui::Rect>& reserved) {
    for (const ui::Rect& area : reserved) {
        if (ui::rectsOverlap(r, area)) return false;
    }
    return true;
}

// Moves the control along its row past every reserved area it meets, right (or left);
// nothing when it would pass `from` .. `to`.
std::optional<ui::Rect> alongRow(ui::Rect r, const std::vector<ui::Rect>& reserved, double from, double to,
                                 bool rightward = true) {
    for (size_t pass = 0; pass <= reserved.size(); ++pass) {
        if (r.origin.x < from || r.origin.x + r.size.width > to) return std::nullopt;
        bool moved = false;
        for (const ui::Rect& area : reserved) {
            if (!ui::rectsOverlap(r, area)) continue;
            r.origin.x = rightward ? std::max(r.origin.x, area.origin.x + area.size.width + kGap)
                                   : std::min(r.origin.x, area.origin.x - kGap - r.size.width);
            moved = true;
        }
        if (!moved) return r;
    }
    return std::nullopt;
}

// Moves the control up (or down) past every reserved area it meets, keeping its column.
ui::Rect clearOf(ui::Rect r, const std::vector<ui::Rect>& reserved, bool upward) {
    for (size_t pass = 0; pass <= reserved.size(); ++pass) {
        bool moved = false;
        for (const ui::Rect& area : reserved) {
            if (!ui::rectsOverlap(r, area)) continue;
            r.origin.y = upward ? area.origin.y - kGap - r.size.height : area.origin.y + area.size.height + kGap;
            moved = true;
        }
        if (!moved) break;
    }
    return r;
}

// The centre panel: centred at the top, just below the screen's bars. Where the screen's
// panels leave that row only part of the width, it narrows into the free stretch nearest
// the middle rather than dropping further down over the map and the route shown there.
ui::Rect centrePanelFrame(double w, const std::vector<ui::Rect>& reserved) {
    constexpr double kWidth = 130, kLeast = 100, kHeight = 30;
    double y = kMargin;
    for (size_t pass = 0; pass <= reserved.size(); ++pass) {
        std::vector<std::pair<double, double>> taken;  // spans of the row the screen uses
        double next = std::numeric_limits<double>::infinity();  // the row below the first of them
        for (const ui::Rect& area : reserved) {
            if (area.origin.y >= y + kHeight || area.origin.y + area.size.height <= y) continue;
            taken.emplace_back(area.origin.x - kGap, area.origin.x + area.size.width + kGap);
            next = std::min(next, area.origin.y + area.size.height + kGap);
        }
        std::sort(taken.begin(), taken.end());
        std::optional<ui::Rect> best;
        const auto offCentre = [w](const ui::Rect& r) { return std::abs(r.origin.x + r.size.width / 2 - w / 2); };
        auto consider = [&](double from, double to) {
            const double width = std::min(kWidth, to - from);
            if (width < kLeast) return;
            const ui::Rect r(std::clamp(w / 2 - width / 2, from, to - width), y, width, kHeight);
            if (!best || offCentre(r) < offCentre(*best)) best = r;
        };
        double from = kMargin;
        for (const auto& [start, end] : taken) {
            consider(from, start);
            from = std::max(from, end);
        }
        consider(from, w - kMargin);
        if (best) return *best;
        if (!std::isfinite(next)) break;
        y = next;
    }
    return clearOf(ui::Rect(w / 2 - kWidth / 2, kMargin, kWidth, kHeight), reserved, false);
}

// Whether the control stands inside the panel clear of every reserved area.
bool fits(const ui::Rect& r, const std::vector<ui::Rect>& reserved, const ui::Size& panel) {
    return ui::rectContainsRect(ui::Rect(0, 0, panel.width, panel.height), r) && clearOfAll(r, reserved);
}

// Where a control goes when the screen fills its column: beside a view of that column, level
// with its foot (or its top, for a control that seeks downward), moved along that row away
// from the control's edge of the panel past what stands there. Its own row first, then the
// views in the order it meets them. Nothing when no row has room.
std::optional<ui::Rect> besideInRow(const ui::Rect& r, const std::vector<ui::Rect>& reserved, const ui::Size& panel,
                                    bool upward) {
    std::vector<ui::Rect> column;
    for (const ui::Rect& area : reserved)
        if (area.origin.x < r.origin.x + r.size.width && r.origin.x < area.origin.x + area.size.width)
            column.push_back(area);
    std::sort(column.begin(), column.end(), [upward](const ui::Rect& a, const ui::Rect& b) {
        return upward ? a.maxY() > b.maxY() : a.minY() < b.minY();
    });
    std::vector<double> rows{r.origin.y};
    for (const ui::Rect& area : column) rows.push_back(upward ? area.maxY() - r.size.height : area.minY());
    const bool rightward = r.origin.x + r.size.width / 2 < panel.width / 2;
    for (const double y : rows) {
        const std::optional<ui::Rect> at =
            alongRow(ui::Rect(r.origin.x, y, r.size.width, r.size.height), reserved, kMargin, panel.width - kMargin, rightward);
        if (at && fits(*at, reserved, panel)) return at;
    }
    return std::nullopt;
}

// The control up (or down) its column past the reserved areas; where that leaves the panel
// or meets them still, beside them in a row that has room; nothing when none has.
std::optional<ui::Rect> freePlace(const ui::Rect& r, const std::vector<ui::Rect>& reserved, const ui::Size& panel,
                                  bool upward) {
    const ui::Rect inColumn = clearOf(r, reserved, upward);
    if (fits(inColumn, reserved, panel)) return inColumn;
    return besideInRow(r, reserved, panel, upward);
}

}  // namespace

void SDKMap::setReservedAreas(std::function<std::vector<ui::Rect>()> areas) {
    reservedAreas_ = std::move(areas);
    setNeedsLayout();
}

std::vector<ui::Rect> SDKMap::controlFrames() const {
    const ui::View* const controls[] = {m_mapUFOBack.get(), m_mapScale_num.get(), m_mapScale_out.get(),
                                        m_mapScale_in.get(),  m_mapAzimuth.get(),   m_centerLable.get()};
    std::vector<ui::Rect> frames;
    for (const ui::View* v : controls)
        if (v && v->frame().size.width > 0) frames.push_back(v->frame());  // none where it found no room
    return frames;
}

void SDKMap::addMapCover(std::shared_ptr<ui::View> cover) {
    cover->setFrame(bounds());
    cover->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    insertSubview_belowSubview(std::move(cover), m_mapScale_out.get());
}

void SDKMap::placeControls() {
    placeControls(reservedAreas_ ? reservedAreas_() : std::vector<ui::Rect>{});
}

void SDKMap::siblingDidChange(const ui::View& /*sibling*/) {
    // Out of a window the panel lays out afresh as it enters one.
    if (!window() || !reservedAreas_) return;
    std::vector<ui::Rect> reserved = reservedAreas_();
    if (reserved != placedAmong_) placeControls(std::move(reserved));
}

void SDKMap::placeControls(std::vector<ui::Rect> reserved) {
    const double w = bounds().size.width, h = bounds().size.height;
    const ui::Size panel(w, h);
    placedAmong_ = reserved;
    const double side = 40;
    // A control with no free place anywhere is hidden rather than left off the panel.
    const auto put = [&reserved](ui::View& control, const std::optional<ui::Rect>& at) {
        control.setFrame(at.value_or(ui::Rect()));
        if (at) reserved.push_back(*at);
        return at;
    };
    // The foot first: back to position and the scale at the left, zoom at the right.
    const std::optional<ui::Rect> back =
        put(*m_mapUFOBack, freePlace(ui::Rect(kMargin, h - 60, side, side), reserved, panel, true));
    const std::optional<ui::Rect> out =
        put(*m_mapScale_out, freePlace(ui::Rect(w - 50, h - 60, side, side), reserved, panel, true));
    const double inFrom = out ? out->origin.y - 44 : h - 60;
    put(*m_mapScale_in, freePlace(ui::Rect(w - 50, inFrom, side, side), reserved, panel, true));
    // The scale beside the back button; where a screen's view takes that place, further
    // along the foot rather than up over the map.
    const ui::Rect beside = back ? ui::Rect(back->origin.x + side + kMargin, back->origin.y + side - 20, 70, 20)
                                 : ui::Rect(kMargin, h - kMargin - 20, 70, 20);
    std::optional<ui::Rect> scale = beside;
    if (!clearOfAll(beside, reserved)) {
        scale = alongRow(ui::Rect(beside.origin.x, h - kMargin - 20, 70, 20), reserved, 0, w - kMargin);
        if (!scale) scale = clearOf(beside, reserved, true);
    }
    if (!fits(*scale, reserved, panel)) scale = besideInRow(beside, reserved, panel, true);
    put(*m_mapScale_num, scale);
    // The compass at the top left, or the top right when the screen fills the left column;
    // where neither has room, beside the screen's views at the top left or right, clear of
    // where the distance box will stand.
    const ui::Rect topLeft(kMargin, kMargin, side, side), topRight(w - 50, kMargin, side, side);
    std::optional<ui::Rect> azimuth = clearOf(topLeft, reserved, false);
    if (azimuth->origin.y + side > h / 2) {
        const ui::Rect right = clearOf(topRight, reserved, false);
        if (right.origin.y < azimuth->origin.y) azimuth = right;
    }
    if (!fits(*azimuth, reserved, panel)) {
        std::vector<ui::Rect> withBox = reserved;
        withBox.push_back(centrePanelFrame(w, reserved));
        azimuth = besideInRow(topLeft, withBox, panel, false);
        if (!azimuth) azimuth = besideInRow(topRight, withBox, panel, false);
    }
    put(*m_mapAzimuth, azimuth);
    m_backUFOImage->setFrame(ui::Rect(5, 5, 30, 30));
    for (ui::View* control : {m_mapUFOBack.get(), m_mapScale_out.get(), m_mapScale_in.get(), m_mapAzimuth.get()})
        control->setHidden(control->frame().size.width <= 0);
    m_mapScale_num->setHidden(!scale || m_mapScale_num->text().empty());
    m_centerLable->setFrame(centrePanelFrame(w, reserved));
    m_mapCenterImg->setFrame(ui::Rect(5, 5, 20, 20));
    m_centerLableNum->setFrame(ui::Rect(32, 0, m_centerLable->frame().size.width - 36, 30));
    reserved.push_back(m_centerLable->frame());
    covering_ = std::move(reserved);
    coverLabels();
}

void SDKMap::coverLabels() {
    const std::shared_ptr<ViewContainMap>& container = sharedContainer();
    if (!container || container->superview() != this) return;
    // The container fills the panel: its points are the panel's.
    container->setCoveredAreas(covering_);
    if (!container->mapView()) return;
    BMKMapView& map = *container->mapView();
    std::vector<ui::Rect> areas;
    areas.reserve(covering_.size());
    for (const ui::Rect& r : covering_) areas.push_back(map.convertRect_fromView(r, this));
    map.setCoveredAreas(areas);
}

void SDKMap::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    const std::shared_ptr<ViewContainMap>& container = sharedContainer();
    if (container && container->superview() == this)
        container->setFrame(ui::Rect(0, 0, frame.size.width, frame.size.height));
    placeControls();
}

void SDKMap::layoutSubviews() {
    setFrame(frame());
    MapInterface::requestDrawMapView();
}

// --- taking the map over ------------------------------------------------------------------

void SDKMap::willMoveToWindow(ui::Window* newWindow) {
    if (newWindow) return;
    if (m_NOGPSDialog && m_NOGPSDialog->isVisible()) m_NOGPSDialog->dismissWithClickedButtonIndex_animated(0, false);
    const std::shared_ptr<ViewContainMap>& container = sharedContainer();
    if (container && container->mapView() && container->mapView()->stateChangeDelegate() == this) {
        container->mapView()->setStateChangeDelegate(nullptr);
        container->mapView()->setCoveredAreas({});  // nothing of this panel covers it now
        container->setCoveredAreas({});
        container->setPaoDelegte(nullptr);
    }
}

// The container goes in once this panel is in its window: a view inserted while the
// panel only moves there would not follow it in.
void SDKMap::didMoveToWindow() {
    if (!window()) return;
    const std::shared_ptr<ViewContainMap> container = getSDKMapViewObject();
    if (!container) return;
    container->removeFromSuperview();
    if (container->mapView()) container->mapView()->setStateChangeDelegate(this);
    container->setPaoDelegte(paopaoDelegte);
    insertSubview_atIndex(container, 0);
    container->setFrame(ui::Rect(0, 0, bounds().size.width, bounds().size.height));
    coverLabels();
}

// --- buttons ------------------------------------------------------------------------------

void SDKMap::dealScaleIn() {
    MapInterface::zoomIn();
}

void SDKMap::dealScaleOut() {
    MapInterface::zoomOut();
}

void SDKMap::dealAzimuth() {
    const uint32_t state = static_cast<uint32_t>(MapInterface::getMapViewState());
    const uint32_t azimuth = (state & kMapAzimuthHeadingUp) ? kMapAzimuthNorthUp : kMapAzimuthHeadingUp;
    MapInterface::setMapAzimuth(static_cast<int32_t>((state & ~kMapAzimuthMask) | azimuth));
}

void SDKMap::dealUFOBack() {
    const SDKMapLocation location = readLocation();
    if (location.accuracy == 0 || !location.servicesOn) {
        if (m_NOGPSDialog && !m_NOGPSDialog->isVisible()) m_NOGPSDialog->show();
        return;
    }
    const uint32_t state = static_cast<uint32_t>(MapInterface::getMapViewState());
    if (state & kMapViewBrowse) {
        int32_t scale = 0;
        MapInterface::getScaleLevel_scaleLevel(3, &scale);
        MapInterface::returnUserLocation_state_animated(scale, state & kMapAzimuthMask, false);
    } else {
        dealAzimuth();
    }
}

void SDKMap::getGPSChange() {
    const SDKMapLocation location = readLocation();
    const int precision = location.accuracy >= 1 && location.accuracy <= 100 ? kPreciseClass : kCoarseClass;
    if (location.servicesOn == m_bisGPSEnable && location.status == m_isGPSUse && precision == m_iGpsPrecision) return;
    if (BMKMapControl* control = MapInterface::mapControl()) control->dealUpdataActorState();
    m_bisGPSEnable = location.servicesOn;
    m_isGPSUse = location.status;
    m_iGpsPrecision = precision;
}

// --- the map's state ------------------------------------------------------------------------

void SDKMap::setUFOBackImage(const char* name) {
    ufoBackImage_ = name;
    m_mapUFOBack->setImage_forState(ui::imageNamed(name), ui::kControlStateNormal);
}

void SDKMap::setUFOBackState(uint32_t v) {
    const SDKMapLocation location = readLocation();
    m_mapUFOBack->setEnabled(true);
    bool known = true;
    if (location.accuracy == 0 || !location.servicesOn) {
        known = false;
        setUFOBackImage("back_my_position_no.png");
    } else if (location.status == GpsLocationStatus::kWaiting) {
        known = false;
        setUFOBackImage("back_progressbar.png");
    } else if (v & kMapViewBrowse) {
        setUFOBackImage("back_my_position_gps.png");
    } else if (!m_bIsScalShouldChang) {
        setUFOBackImage("back_northup_grey.png");
        m_mapUFOBack->setEnabled(false);
    } else if ((v & kMapAzimuthMask) == kMapAzimuthHeadingUp) {
        setUFOBackImage("back_headup.png");
    } else {
        setUFOBackImage("back_northup.png");
    }
    MapInterface::setUFOLocationState(known);
}

void SDKMap::mapView_ChangeScale(BMKMapView&, int32_t s) {
    int32_t smallest = 0, largest = 0;
    MapInterface::getScaleLevel_scaleLevel(4, &smallest);
    MapInterface::getScaleLevel_scaleLevel(0, &largest);
    // Shown unless the layout found them no room.
    m_mapScale_in->setHidden(m_mapScale_in->frame().size.width <= 0);
    m_mapScale_out->setHidden(m_mapScale_out->frame().size.width <= 0);
    m_mapScale_in->setEnabled(smallest < s);
    m_mapScale_out->setEnabled(s < largest);

    if (s < kNorthUpFromScale) {
        m_bIsScalShouldChang = true;
        if (m_saveAzimuthState != 0) {
            MapInterface::setMapAzimuth(m_saveAzimuthState);
            m_saveAzimuthState = 0;
        }
        setUFOBackState(static_cast<uint32_t>(MapInterface::getMapViewState()));
        m_mapUFOBack->setEnabled(true);
    } else {
        const uint32_t state = static_cast<uint32_t>(MapInterface::getMapViewState());
        if (m_bIsScalShouldChang) m_saveAzimuthState = static_cast<int32_t>(state);
        if (!(state & kMapViewBrowse)) m_mapUFOBack->setEnabled(false);
        m_bIsScalShouldChang = false;
        const uint32_t northUp = (state & ~kMapAzimuthMask) | kMapAzimuthNorthUp;
        MapInterface::setMapAzimuth(static_cast<int32_t>(northUp));
        setUFOBackState(northUp);
    }

    m_mapScale_num->setHidden(m_mapScale_num->frame().size.width <= 0);
    m_mapScale_num->setText(metresText(s));
    RGGraphicDataControl::Instance().judgeDriveRouteGraphData(s);
    if (paopaoDelegte) paopaoDelegte->sdkMapScalChange(s);
}

void SDKMap::mapView_ChangeCenter_Angle(BMKMapView&, const GeoLocation& centre, double angle) {
    const GeoLocation from = MapInterface::getUFOLocation();
    const int a = CalcAngleBetweenPoints(kFromSouth, from, centre);
    const int rho = static_cast<int>(angle * 180.0 / std::numbers::pi);
    int d = a - rho;
    if (d < 0) d += 360;
    m_mapCenterImg->setRotation(-d * std::numbers::pi / 180.0);

    uint32_t metres = 0;
    const int32_t distance = CalcDistanceMeters(&metres, from, centre) == 0 ? static_cast<int32_t>(metres)
                                                                           : kUnknownDistance;
    if (distance != m_dest) {
        m_dest = distance;
        m_centerLableNum->setText(distance == kUnknownDistance ? kUnknownDistanceText : metresText(distance));
    }
    m_backUFOImage->setRotation(-angle);
}

void SDKMap::mapView_ChangeMode(BMKMapView&, uint32_t v) {
    mapSrollState_ = (v & kMapViewBrowse) != 0;
    setUFOBackState(v);
    m_centerLable->setHidden(!mapSrollState_);
    if (paopaoDelegte) paopaoDelegte->sdkMapState(v);
}

void SDKMap::tapGuestureAction(const GeoLocation& coordinate) {
    if (paopaoDelegte) paopaoDelegte->tapMeasureAction(coordinate);
}
