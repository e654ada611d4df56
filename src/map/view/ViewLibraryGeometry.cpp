/*
 * Turns map coordinates into screen pixels and back for the view of one frame, and holds the plane
 * geometry that goes with it: lengths, points along a segment, angles, the screen's rectangle and
 * the nearest of a list of points. The functions keep no state of their own; the conversions take
 * the view handed in, so a point must be converted back with the same view it was converted with.
 * Pixels count from the view centre. Coordinates worked out here pass through truncToInt32, so a
 * result outside 32 bits stops at the limit.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "map/grid/ViewLibrary.h"
#include "map/grid/MapScreen.h"
#include "platform/ui/Application.h"

namespace {

// Truncates toward zero, held inside 32 bits; not-a-number gives 0.
int32_t truncToInt32(double v) {
    // Casting not-a-number or an out-of-range double to an integer is undefined in C++, so those
    // cases are settled before the cast. 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

}  // namespace

// Scales the offset from the centre to pixels, then rotates it. With 4 units per pixel, no
// rotation and a longitude 1000 units past the centre, x is 250. The view's anglesin and anglecos
// must belong to its dAngle, because the inverse below works from dAngle.
GeoPoint ViewLibrary::convertPointFromCoordinate_withDrawPar(int32_t lon, int32_t lat, const MapViewDrawPar& par) {
    const float e = static_cast<float>((static_cast<double>(lon) - par.stGeoLocation.longitude) / par.dLonPerPiex);
    const float f = static_cast<float>((static_cast<double>(lat) - par.stGeoLocation.latitude) / par.dLatPerPiex);
    return GeoPoint{static_cast<float>(e * par.anglecos - f * par.anglesin),
                    static_cast<float>(e * par.anglesin + f * par.anglecos)};
}

// Undoes the method above in the opposite order: rotates by the negative angle, hence the changed
// signs of the sine terms, then scales to map units and adds the centre.
GeoLocation ViewLibrary::convertCoordinateFromPoint_withDrawPar(GeoPoint point, const MapViewDrawPar& par) {
    const double c = std::cos(par.dAngle), s = std::sin(par.dAngle);
    const double x = point.fX, y = point.fY;
    // Summed in double: a float sum near 2^30 would be off by up to 64 units, many pixels
    // at the closest scales, and taps would miss what is drawn.
    return GeoLocation(truncToInt32(par.stGeoLocation.longitude + par.dLonPerPiex * (x * c + y * s)),
                       truncToInt32(par.stGeoLocation.latitude + par.dLatPerPiex * (y * c - x * s)));
}

// The rotation alone, for a point already in pixels: at a quarter turn (10, 0) becomes (0, 10).
GeoPoint ViewLibrary::calcRotatePoint_withDrawPar(GeoPoint point, const MapViewDrawPar& par) {
    return GeoPoint{static_cast<float>(point.fX * par.anglecos - point.fY * par.anglesin),
                    static_cast<float>(point.fX * par.anglesin + point.fY * par.anglecos)};
}

// The view's rotation is left out because it does not change a length.
double ViewLibrary::calcPixlLenBetweenTwoPoint_first_second(const MapViewDrawPar& par, const GeoLocation& first,
                                                            const GeoLocation& second) {
    const double dy = (static_cast<double>(second.latitude) - first.latitude) / par.dLatPerPiex;
    const double dx = (static_cast<double>(second.longitude) - first.longitude) / par.dLonPerPiex;
    return std::sqrt(dy * dy + dx * dx);
}

double ViewLibrary::calcLenBetweenTwoPoint_firstPointY_secondPointX_secondPointY(double x1, double y1, double x2,
                                                                                double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Splits the segment in the ratio distance to segmentLength. From (0, 0) to (30, -40) with length
// 50 and distance 25 the result is (15, -20). The distance is not held to the segment, so a longer
// one runs past the end.
GeoLocation ViewLibrary::getOnePointBetweenTwoPoint_toNextNodeLength_beginPoint_endPoint(double distance,
                                                                                         double segmentLength,
                                                                                         const GeoLocation& begin,
                                                                                         const GeoLocation& end) {
    // 64 bits, because the difference of two 32-bit coordinates may not fit in 32.
    const int64_t bLon = begin.longitude, bLat = begin.latitude, eLon = end.longitude, eLat = end.latitude;
    if (bLon == eLon) {
        // Along a meridian the distance is added as it stands, in coordinate units, and
        // segmentLength is not used.
        const double step = eLat > bLat ? distance : (eLat < bLat ? -distance : 0.0);
        return GeoLocation(begin.longitude, truncToInt32(static_cast<double>(bLat) + step));
    }
    // A segment without length has no point along it.
    if (!(segmentLength > 0.0)) return begin;
    int64_t lon = 0;
    if (bLon < eLon) {
        lon = bLon + static_cast<int64_t>(static_cast<double>(eLon - bLon) * distance / segmentLength);
    } else {
        // Westward, the rest of the way is measured from the end point: from 30 to 0 with length
        // 30 and distance 10 this gives 0 + 30 * 20 / 30 = 20.
        lon = eLon + static_cast<int64_t>(static_cast<double>(bLon - eLon) * (segmentLength - distance) / segmentLength);
    }
    int64_t lat = eLat;
    if (bLat != eLat) {
        const int64_t move = static_cast<int64_t>(static_cast<double>(std::llabs(eLat - bLat)) * distance / segmentLength);
        lat = eLat > bLat ? bLat + move : bLat - move;
    }
    return GeoLocation(truncToInt32(static_cast<double>(lon)), truncToInt32(static_cast<double>(lat)));
}

GeoPoint ViewLibrary::calcPointBetweenTwoPoint_secondPoint_distance(GeoPoint p1, GeoPoint p2, float distance) {
    const float dx = p2.fX - p1.fX, dy = p2.fY - p1.fY;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Coinciding points give no direction, and dividing by the length would give not-a-number.
    if (!(length > 0.0f)) return p1;
    return GeoPoint{p1.fX + distance * dx / length, p1.fY + distance * dy / length};
}

// Zero when p2 lies straight towards smaller y, a quarter turn towards larger x, a half turn
// towards larger y. The sum is not normalised: it runs from -pi/2 to 3pi/2.
double ViewLibrary::calcVerticalAngle_endPoint(GeoPoint p1, GeoPoint p2) {
    return std::atan2(static_cast<double>(p2.fY) - p1.fY, static_cast<double>(p2.fX) - p1.fX) +
           std::numbers::pi / 2.0;
}

pellox::gfx::Size ViewLibrary::getScreenSize() {
    using namespace pellox::ui;
    const Size frame = Screen::applicationFrame().size;
    if (isLandscape(Application::shared().statusBarOrientation())) return {frame.height, frame.width};
    return frame;
}

RectF ViewLibrary::getScreenRect(GeoPoint centre) {
    const pellox::gfx::Size points = getScreenSize();
    const float scale = MapScreen_Get().scale;
    // Points become pixels here: 320 by 480 points at scale 2 reach 320 pixels to either side of
    // the centre and 480 above and below.
    const float w = static_cast<float>(points.width) * scale, h = static_cast<float>(points.height) * scale;
    return RectF{centre.fX - w / 2, centre.fY - h / 2, centre.fX + w / 2, centre.fY + h / 2};
}

// Gives the index of the nearest point, or -1 when the list is empty or nothing is closer than
// 1000 pixels.
int ViewLibrary::nearestRectFToPoint_centerPoint(GeoPoint point, const std::vector<GeoPoint>& points) {
    constexpr int kNearEnough = 1000;  // pixels
    int best = -1, bestDistance = kNearEnough;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = calcLenBetweenTwoPoint_firstPointY_secondPointX_secondPointY(point.fX, point.fY,
                                                                                    points[i].fX, points[i].fY);
        if (!(d < kNearEnough)) continue;
        const int whole = static_cast<int>(d);
        // Whole pixels are compared, so of distances 12.9 and 12.1 the one listed first wins.
        if (whole < bestDistance) {
            bestDistance = whole;
            best = static_cast<int>(i);
        }
    }
    return best;
}
