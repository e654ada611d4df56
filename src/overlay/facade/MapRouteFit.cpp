// The fitting of a route's rectangle to the screen: its centre and the smallest scales at
// which it fits a fixed box of screen pixels, upright and turned by a right angle; and the
// map opened on a rectangle within a given area of its view.
#include <cmath>
#include <functional>

#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/style/DrawParaInterface.h"
#include "overlay/facade/RouteFitInfo.h"
#include "overlay/facade/MapInterface.h"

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

// The first scale, from the smallest one up, at which the extents (coordinate units)
// measured in pixels pass the test; 0 when none does.
int32_t firstScaleFitting(double lonExtent, double latExtent, const std::function<bool(double, double)>& fits) {
    int32_t scale = 0;
    DrawParaInterface::getMinMapScale(&scale);
    for (;;) {
        float lonPerPixel = 0.0f, latPerPixel = 0.0f;
        if (DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lonPerPixel, &latPerPixel) && lonPerPixel > 0 &&
            latPerPixel > 0 && fits(lonExtent / lonPerPixel, latExtent / latPerPixel))
            return scale;
        int32_t next = 0;
        if (DrawParaInterface::getNextMapScale_isUp_nextScale(scale, true, &next) != 0) return 0;
        scale = next;
    }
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
    const double lonExtent = std::abs(double(rect.LocationB.longitude) - rect.LocationA.longitude);
    const double latExtent = std::abs(double(rect.LocationB.latitude) - rect.LocationA.latitude);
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

void MapInterface::openMapByRect_inArea_ofView(const GeoRect& rect, const pellox::gfx::Rect& area,
                                              const pellox::gfx::Size& view, bool animated) {
    const double pixels = MapScreen_Get().scale;
    const double lonExtent = std::abs(double(rect.LocationB.longitude) - rect.LocationA.longitude);
    const double latExtent = std::abs(double(rect.LocationB.latitude) - rect.LocationA.latitude);
    const double width = area.size.width * pixels, height = area.size.height * pixels;
    int32_t scale = firstScaleFitting(lonExtent, latExtent, [&](double w, double h) { return w < width && h < height; });
    if (scale == 0) scale = largestScale();
    float lonPerPixel = 0.0f, latPerPixel = 0.0f;
    DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lonPerPixel, &latPerPixel);
    // The map's centre is the view's: moved so that the rectangle's centre comes to the
    // area's (north up; pixels down the screen are latitude down the map).
    int32_t centre[2] = {0, 0};
    rect.getCenPos(centre);
    const double right = (area.origin.x + area.size.width / 2 - view.width / 2) * pixels;
    const double down = (area.origin.y + area.size.height / 2 - view.height / 2) * pixels;
    const GeoLocation at(static_cast<int32_t>(std::lround(centre[0] - right * lonPerPixel)),
                         static_cast<int32_t>(std::lround(centre[1] + down * latPerPixel)));
    setCenterCoordinate_MapScale_mapAzimuth_animated(at, scale, kMapAzimuthNorthUp, animated);
}
