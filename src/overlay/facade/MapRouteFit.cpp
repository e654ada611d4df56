// The fitting of a route's rectangle to the screen: its centre and the smallest scales at
// which it fits a fixed box of screen pixels, upright and turned by a right angle.
#include <cmath>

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
    int32_t scale = 0;
    DrawParaInterface::getMinMapScale(&scale);
    if (rect.LocationA == rect.LocationB) {
        result.iScaleErect = result.iScaleAcross = scale;
        return;
    }
    const double lonExtent = std::abs(double(rect.LocationB.longitude) - rect.LocationA.longitude);
    const double latExtent = std::abs(double(rect.LocationB.latitude) - rect.LocationA.latitude);
    int32_t erect = 0, across = 0;
    for (;;) {
        float lonPerPixel = 0.0f, latPerPixel = 0.0f;
        if (DrawParaInterface::getLonAndLatPerPiexl_lon_lat(scale, &lonPerPixel, &latPerPixel) && lonPerPixel > 0 &&
            latPerPixel > 0) {
            const double width = lonExtent / lonPerPixel, height = latExtent / latPerPixel;
            if (erect == 0 && CompareInScreen_offsetLat(width, height)) erect = scale;
            if (across == 0 && CompareInScreen_offsetLat(height, width)) across = scale;
        }
        if (erect != 0 && across != 0) break;
        int32_t next = 0;
        if (DrawParaInterface::getNextMapScale_isUp_nextScale(scale, true, &next) != 0) {
            // Too large for the table: the largest scale for the orientation that misses.
            if (erect == 0) erect = largestScale();
            if (across == 0) across = largestScale();
            break;
        }
        scale = next;
    }
    result.iScaleAcross = across;
    result.iScaleErect = erect;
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
