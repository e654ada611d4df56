// The fitting of a route's rectangle to the screen: its centre and the smallest scales at
// which it fits a fixed box of screen pixels, upright and turned by a right angle; and the
// map opened on a rectangle within a given area of its view, or in the part of the view
// that nothing covers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/facade/RouteFitInfo.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Geometry.h"

namespace {

// The box a route must fit, by the screen's height in pixels.
struct ScreenBox {
    double width;
    double height;
};

ScreenBox screenBox() {
    const int32_t height = MapScreen_Get().heightPx;
    if (height == 480) return {280, 304};
    if (height == 960) return {560, 608};
    return {560, 672};  // the tall screen, 1136 pixels, and any other
}

int32_t largestScale() {
    int32_t largest = 0;
    DrawParaInterface::getMaxMapScale(&largest);
    return largest;
}

// A rectangle's extents in coordinate units.
struct Extents {
    double lon, lat;
};

Extents extentsOf(const GeoRect& rect) {
    return {std::abs(double(rect.LocationB.longitude) - rect.LocationA.longitude),
            std::abs(double(rect.LocationB.latitude) - rect.LocationA.latitude)};
}

struct ScaleStep {
    int32_t scale;
    double lonPerPixel, latPerPixel;
};

// The scale table from the smallest scale up.
std::vector<ScaleStep> scaleSteps() {
    std::vector<ScaleStep> steps;
    int32_t scale = 0;
    DrawParaInterface::getMinMapScale(&scale);
    for (;;) {
        float lonPerPixel = 0.0f, latPerPixel = 0.0f;
        if (DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lonPerPixel, &latPerPixel) && lonPerPixel > 0 &&
            latPerPixel > 0)
            steps.push_back({scale, lonPerPixel, latPerPixel});
        int32_t next = 0;
        if (DrawParaInterface::getNextMapScale_isUp_nextScale(scale, true, &next) != 0) return steps;
        scale = next;
    }
}

// The first scale, from the smallest one up, at which the extents (coordinate units)
// measured in pixels pass the test; 0 when none does.
int32_t firstScaleFitting(double lonExtent, double latExtent, const std::function<bool(double, double)>& fits) {
    for (const ScaleStep& step : scaleSteps())
        if (fits(lonExtent / step.lonPerPixel, latExtent / step.latPerPixel)) return step.scale;
    return 0;
}

}  // namespace

bool MapInterface::refreshRectByGeo_geoLocation(GeoRect* rect, const GeoLocation* coordinate) {
    if (!rect || !coordinate) return false;
    bool changed = false;
    auto lower = [&](int32_t& corner, int32_t value) {
        if (value < corner) corner = value, changed = true;
    };
    auto raise = [&](int32_t& corner, int32_t value) {
        if (value > corner) corner = value, changed = true;
    };
    lower(rect->LocationA.longitude, coordinate->longitude);
    lower(rect->LocationA.latitude, coordinate->latitude);
    raise(rect->LocationB.longitude, coordinate->longitude);
    raise(rect->LocationB.latitude, coordinate->latitude);
    return changed;
}

bool MapInterface::IsTheSameRect_rectB(const GeoRect* rectA, const GeoRect* rectB) {
    return rectA && rectB && rectA->isEqual(*rectB);
}

void MapInterface::makeAllRouteShowInfo_result(const GeoRect& rect, DriveAllRouteResltInfo& result) {
    if (IsTheSameRect_rectB(&result.rect, &rect)) return;
    result.rect = rect;
    calcAllRouteInfo(result);
}

bool MapInterface::makeAllRouteShowInfoByGeo_result(const GeoLocation* coordinate, DriveAllRouteResltInfo& result) {
    if (!refreshRectByGeo_geoLocation(&result.rect, coordinate)) return false;
    calcAllRouteInfo(result);
    return true;
}

void MapInterface::calcAllRouteInfo(DriveAllRouteResltInfo& result) {
    const GeoRect& rect = result.rect;
    int32_t centre[2] = {0, 0};
    rect.getCenPos(centre);
    result.routeCenterGeo = GeoLocation(centre[0], centre[1]);
    if (rect.LocationA == rect.LocationB) {
        int32_t scale = 0;
        DrawParaInterface::getMinMapScale(&scale);
        result.iScaleErect = result.iScaleAcross = scale;
        return;
    }
    const auto [lonExtent, latExtent] = extentsOf(rect);
    const int32_t erect = firstScaleFitting(lonExtent, latExtent, CompareInScreen_offsetLat);
    const int32_t across =
        firstScaleFitting(lonExtent, latExtent, [](double w, double h) { return CompareInScreen_offsetLat(h, w); });
    // Too large for the table: the largest scale for the orientation that misses.
    result.iScaleAcross = across != 0 ? across : largestScale();
    result.iScaleErect = erect != 0 ? erect : largestScale();
}

bool MapInterface::CompareInScreen_offsetLat(double width, double height) {
    const ScreenBox box = screenBox();
    return width >= 0 && width < box.width && height >= 0 && height < box.height;
}

void MapInterface::openMapByRect_mapAzimuth_animated(const GeoRect& rect, int32_t azimuth, bool animated) {
    DriveAllRouteResltInfo fit;
    makeAllRouteShowInfo_result(rect, fit);
    const int32_t scale = fit.iScaleErect != 0 ? fit.iScaleErect : largestScale();
    setCenterCoordinate_MapScale_mapAzimuth_animated(fit.routeCenterGeo, scale, azimuth, animated);
}

namespace {

// The map centred so that the rectangle's centre comes to the area's (north up; pixels down
// the screen are latitude down the map); the map's centre is the view's.
void centreInArea(const GeoRect& rect, const pellox::gfx::Rect& area, const pellox::gfx::Size& view, int32_t scale,
                  bool animated) {
    const double pixels = MapScreen_Get().scale;
    float lonPerPixel = 0.0f, latPerPixel = 0.0f;
    DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lonPerPixel, &latPerPixel);
    int32_t centre[2] = {0, 0};
    rect.getCenPos(centre);
    const double right = (area.origin.x + area.size.width / 2 - view.width / 2) * pixels;
    const double down = (area.origin.y + area.size.height / 2 - view.height / 2) * pixels;
    const GeoLocation at(static_cast<int32_t>(std::lround(centre[0] - right * lonPerPixel)),
                         static_cast<int32_t>(std::lround(centre[1] + down * latPerPixel)));
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(at, scale, kMapAzimuthNorthUp, animated);
}

// The stretches of the view that none of the covered areas reaches: for every band between
// two of their upper or lower edges, the gaps they leave across it. Every largest free
// rectangle is among them.
std::vector<pellox::gfx::Rect> freeRects(const std::vector<pellox::gfx::Rect>& covered, const pellox::gfx::Size& view) {
    std::vector<pellox::gfx::Rect> areas;
    for (const auto& r : covered) {
        const pellox::gfx::Rect a(std::max(0.0, r.minX()), std::max(0.0, r.minY()),
                                  std::min(view.width, r.maxX()) - std::max(0.0, r.minX()),
                                  std::min(view.height, r.maxY()) - std::max(0.0, r.minY()));
        if (a.size.width > 0 && a.size.height > 0) areas.push_back(a);
    }
    std::vector<double> edges = {0, view.height};
    for (const auto& a : areas) edges.insert(edges.end(), {a.minY(), a.maxY()});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<pellox::gfx::Rect> free;
    std::vector<std::pair<double, double>> taken;
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const double top = edges[i], bottom = edges[j];
            taken.clear();
            for (const auto& a : areas)
                if (a.minY() < bottom && a.maxY() > top) taken.emplace_back(a.minX(), a.maxX());
            std::sort(taken.begin(), taken.end());
            double from = 0;
            for (const auto& [start, end] : taken) {
                if (start > from) free.emplace_back(from, top, start - from, bottom - top);
                from = std::max(from, end);
            }
            if (view.width > from) free.emplace_back(from, top, view.width - from, bottom - top);
        }
    }
    return free;
}

}  // namespace

void MapInterface::openMapByRect_inArea_ofView(const GeoRect& rect, const pellox::gfx::Rect& area,
                                              const pellox::gfx::Size& view, bool animated) {
    const double pixels = MapScreen_Get().scale;
    const auto [lonExtent, latExtent] = extentsOf(rect);
    const double width = area.size.width * pixels, height = area.size.height * pixels;
    int32_t scale = firstScaleFitting(lonExtent, latExtent, [&](double w, double h) { return w < width && h < height; });
    if (scale == 0) scale = largestScale();
    centreInArea(rect, area, view, scale, animated);
}

void MapInterface::openMapByRect_clearOf_inView(const GeoRect& rect, const std::vector<pellox::gfx::Rect>& covered,
                                                const pellox::gfx::Size& view, const RouteMarkRoom& room,
                                                int32_t leastScale, bool animated) {
    const double pixels = MapScreen_Get().scale;
    const auto [lonExtent, latExtent] = extentsOf(rect);
    const pellox::gfx::Rect whole(0, 0, view.width, view.height);
    // About the view's centre at the least scale, where nothing covers it there.
    float lonPerPixel = 0.0f, latPerPixel = 0.0f;
    if (leastScale > 0 && DrawParaInterface::getLonAndLatPerPiexl_lon_lat(leastScale, &lonPerPixel, &latPerPixel) &&
        lonPerPixel > 0 && latPerPixel > 0) {
        const double w = lonExtent / lonPerPixel / pixels, h = latExtent / latPerPixel / pixels;
        const pellox::gfx::Rect shown(view.width / 2 - w / 2 - room.across, view.height / 2 - h / 2 - room.above,
                                      w + 2 * room.across, h + room.above + room.below);
        if (pellox::ui::rectContainsRect(whole, shown) &&
            std::none_of(covered.begin(), covered.end(),
                         [&](const pellox::gfx::Rect& c) { return pellox::ui::rectsOverlap(shown, c); })) {
            centreInArea(rect, whole, view, leastScale, animated);
            return;
        }
    }
    // Otherwise in the free stretch where it shows at the smallest scale, the roomiest of
    // those.
    const std::vector<ScaleStep> steps = scaleSteps();
    struct Choice {
        size_t step;
        double spare;  // pixels, on its tighter side
        pellox::gfx::Rect area;
    };
    std::optional<Choice> best;
    for (const pellox::gfx::Rect& free : freeRects(covered, view)) {
        // Where the rectangle's points may lie, so that its marks stay in the free stretch.
        const pellox::gfx::Rect area(free.origin.x + room.across, free.origin.y + room.above,
                                     free.size.width - 2 * room.across, free.size.height - room.above - room.below);
        const double width = area.size.width * pixels, height = area.size.height * pixels;
        if (width <= 0 || height <= 0) continue;
        for (size_t i = 0; i < steps.size() && (!best || i <= best->step); ++i) {
            if (steps[i].scale < leastScale) continue;
            const double w = lonExtent / steps[i].lonPerPixel, h = latExtent / steps[i].latPerPixel;
            if (!(w < width && h < height)) continue;
            const double spare = std::min(width - w, height - h);
            if (!best || i < best->step || spare > best->spare) best = Choice{i, spare, area};
            break;
        }
    }
    if (best) {
        centreInArea(rect, best->area, view, steps[best->step].scale, animated);
        return;
    }
    // Nothing free holds it.
    centreInArea(rect, whole, view, leastScale > 0 ? leastScale : largestScale(), animated);
}
