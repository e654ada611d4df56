/*
 * Draws the enlarged junction picture: ground, roads, route with its arrow, exit numbers, vehicle
 * and distance gauge. Each frame drawRect takes a picture from the source or from guidance, and
 * drawPicture moves the origin to the view's centre, on which the drawing coordinates rest. The
 * parts that stay still are kept as one image in backdrop_; the vehicle and the gauge go over it
 * anew. Map positions become points through unit_ and angle_, which drawBackdrop sets or restores,
 * so it has to run before anything else that converts a position.
 */
#include "screens/map/BoradenMapView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/common/QJ_Lib_Common.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "screens/framework/UILib_Common.h"

using pellox::ui::Color;
using pellox::ui::Font;
using Point = BoradenMapView::Point;
using Rect = BoradenMapView::Rect;

namespace {

constexpr double kVerticalRatio = 0.77;  // vertical unit against the horizontal one
// The longitude span is first spread over this many points, and if that fails the latitude span.
constexpr double kSpanPoints = 240;
constexpr double kGaugeRadius = 10;
const Color kRouteColor{0.96f, 0.88f, 0.0f, 1.0f};
const Color kYellow{1, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kGaugeGrey{0.73f, 0.73f, 0.73f, 1.0f};
const Color kGaugeFill{0.98f, 0.59f, 0.08f, 1.0f};

// The colours of the ground, the roads and the gauge. The route, its arrow, the exit
// numbers and the gauge's fill keep their colours by night: they are what the driver
// looks for.
struct Palette {
    Color groundFrom, groundTo;  // the gradient, bottom-left to top-right
    Color casing, core, centre;  // the roads: wide edge, face, dashed centre line
    Color gaugeGround, track;
};

const Palette kDay{{0.8f, 0.9f, 0.7f, 1.0f}, {0.5f, 0.7f, 0.6f, 1.0f}, pellox::ui::whiteColor(),
                   {0.2f, 0.2f, 0.3f, 1.0f}, pellox::ui::whiteColor(), {0.78f, 0.86f, 0.75f, 0.7f},
                   pellox::ui::whiteColor()};
// The night map's tones: its ground, its roads' face and edge, its light line colour. The
// gauge stays light enough for its black labels, which stand over its ground and its track.
const Palette kNight{Color::rgb(0x283440), Color::rgb(0x1E2530), Color::rgb(0x7A8291),
                     Color::rgb(0x4A5262), Color::rgb(0xC4CCD6), Color::rgb(0x7A8291, 0.85f),
                     Color::rgb(0xC4CCD6)};

const Palette& palette(bool night) { return night ? kNight : kDay; }

Font labelFont() { return Font::systemFont(20); }

// The box of a text of the size with its top-left corner at p.
Rect labelBox(const pellox::ui::Size& size, const Point& p) { return Rect(p.x, p.y, size.width + 1, size.height); }
Rect labelBox(const std::string& text, const Point& p) { return labelBox(labelFont().sizeOfText(text), p); }

// The gauge's texts, measured once: every frame lays the gauge out.
struct GaugeTexts {
    pellox::ui::Size zero, hundred, twoHundred;
};
const GaugeTexts& gaugeTexts() {
    // Measured on the first call, not at program start.
    static const GaugeTexts texts{labelFont().sizeOfText("0m"), labelFont().sizeOfText("100m"),
                                  labelFont().sizeOfText("200m")};
    return texts;
}

// Text with its top-left corner at p.
void drawLabel(BoradenMapView::Canvas& canvas, const std::string& text, const Point& p, const Color& c) {
    canvas.drawText(text, labelBox(text, p), labelFont(), c);
}

void drawLabel(BoradenMapView::Canvas& canvas, const BoradenMapView::GaugeLabel& label) {
    canvas.drawText(label.text, label.box, labelFont(), pellox::ui::blackColor());
}

// Strokes the polyline in dashes of `on` points with gaps of `off`, the pattern running on
// across corners.
void drawDashedPolyline(BoradenMapView::Canvas& canvas, const std::vector<Point>& pts, double on, double off,
                        const Color& c, double width) {
    const double period = on + off;
    double phase = 0;  // distance into the pattern at the start of the segment
    for (size_t i = 1; i < pts.size(); ++i) {
        const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
        const double len = std::hypot(dx, dy);
        // A segment without length would divide by zero below.
        if (len <= 0) continue;
        double at = 0;
        while (at < len) {
            const double inPattern = std::fmod(phase + at, period);
            // What is left of the current dash or gap. With 10 on and 5 off, a first segment of 12
            // draws 0 to 10 and leaves phase 12, so the next segment starts with the remaining 3
            // points of gap.
            const double step = inPattern < on ? on - inPattern : period - inPattern;
            const double end = std::min(len, at + step);
            if (inPattern < on) {
                canvas.drawLine({pts[i - 1].x + dx * at / len, pts[i - 1].y + dy * at / len},
                                {pts[i - 1].x + dx * end / len, pts[i - 1].y + dy * end / len}, c, width);
            }
            at = end;
        }
        phase = std::fmod(phase + len, period);
    }
}

}  // namespace

// Collects what one frame draws from the guidance server. Without a junction the index is -1 and
// the other fields keep their defaults.
BoradenMapPicture BoradenMapPicture::fromGuidance() {
    BoradenMapPicture picture;
    picture.guideIndex = RGServer::getGuideBoradenMapGuideIndex();
    if (picture.guideIndex == -1) return picture;
    picture.mapInfo = RGServer::getBroadenMapInfo(picture.guideIndex);
    picture.links = RGServer::getDriveBroadenMapNodeList(picture.guideIndex);
    picture.routeNodeCount = RGServer::getDriveNodeInfoCount();
    picture.guideNodeIndex = RGServer::getDriveNodeIndexByGuidePosIndex(picture.guideIndex);
    // Asks guidance for a node at the time of the call; the picture holds no copy of the route's
    // nodes.
    picture.routeNode = [](int index) -> std::optional<GeoLocation> {
        auto node = RGServer::GetDriveRouteOneNodeInfo_linkIndex_nodeIndex(-1, -1, index);
        if (!node) return std::nullopt;
        return node->notePos;
    };
    RGServer::getUfoInfo_angle(&picture.ufoPos, &picture.ufoAngle);
    picture.restLen = RGServer::getDriveGuideBroadenMapRestLen();
    return picture;
}

// With neither a junction now nor an earlier one, the empty picture goes through and drawPicture
// paints the ground alone.
void BoradenMapView::drawRect(Canvas& canvas, const Rect& rect) {
    BoradenMapPicture picture = source_ ? source_() : BoradenMapPicture::fromGuidance();
    // Guidance closes the junction before its screen has left: the screen goes with the
    // junction it showed, not an empty picture.
    if (picture.guideIndex != -1 && picture.mapInfo) {
        lastShown_ = picture;
    } else if (lastShown_) {
        picture = *lastShown_;
    }
    drawPicture(canvas, rect, picture);
}

void BoradenMapView::drawPicture(Canvas& canvas, const Rect& rect, const BoradenMapPicture& picture) {
    // Set before the backdrop, since the night flag decides whether the kept image still fits and
    // which palette the drawing methods take.
    night_ = MapInterface::getMapDrawMode() == 1;
    canvas.save();
    canvas.translate(rect.size.width / 2, rect.size.height / 2);
    if (picture.guideIndex != -1 && picture.mapInfo) {
        drawBackdrop(canvas, rect, picture);
        // An area that fits the view neither way has no scale: only the gauge is drawn.
        if (backdrop_->prepared) drawUFO_mapInfo_guideIndex(canvas, picture);
        drawProgressBar_drawRect(canvas, rect);
        // Farther away than the gauge reaches it shows full, and a negative distance shows it
        // empty.
        drawProgressingBar_drawRect_distance(canvas, rect, std::clamp(picture.restLen, 0, kGaugeMetres));
    } else {
        drawGradualColor_drawRect(canvas, rect);
    }
    canvas.restore();
}

// True when the kept image can be used again. The vehicle and the remaining distance are left out
// because they are not part of the image. Links are compared by their number, not their nodes. A
// further input to the image needs a field here and its assignment in drawBackdrop. The picture
// must have its mapInfo.
bool BoradenMapView::Backdrop::shows(const BoradenMapPicture& picture, const Rect& rect, const Rect& now,
                                     bool nightNow) const {
    const BroadenMapGuideInfo& info = *picture.mapInfo;
    return guideIndex == picture.guideIndex && range == info.stRARange && centre == info.stPos &&
           exitSequence == info.iExitSequence && links == picture.links.size() &&
           routeNodeCount == picture.routeNodeCount && guideNodeIndex == picture.guideNodeIndex &&
           size.width == rect.size.width && size.height == rect.size.height && night == nightNow &&
           frame.origin.x == now.origin.x && frame.origin.y == now.origin.y && frame.size.width == now.size.width &&
           frame.size.height == now.size.height;
}

void BoradenMapView::drawBackdrop(Canvas& canvas, const Rect& rect, const BoradenMapPicture& picture) {
    if (backdrop_ && backdrop_->shows(picture, rect, frame(), night_)) {
        // The vehicle is converted after this with the same scale and angle as the image was drawn
        // with.
        unit_ = backdrop_->unit;
        angle_ = backdrop_->angle;
    } else {
        Backdrop made;
        made.guideIndex = picture.guideIndex;
        made.range = picture.mapInfo->stRARange;
        made.centre = picture.mapInfo->stPos;
        made.exitSequence = picture.mapInfo->iExitSequence;
        made.links = picture.links.size();
        made.routeNodeCount = picture.routeNodeCount;
        made.guideNodeIndex = picture.guideNodeIndex;
        made.size = rect.size;
        made.frame = frame();
        made.night = night_;
        // Sets unit_ and angle_, so it comes before they are copied and before the image is drawn
        // with them.
        made.prepared = prepare(picture);
        made.unit = unit_;
        made.angle = angle_;
        made.image = pellox::ui::imageDrawn(rect.size, pellox::ui::Screen::scale(), [&](Canvas& c) {
            // The image gets the same centred origin as the view, so the drawing methods work
            // unchanged in both.
            c.translate(rect.size.width / 2, rect.size.height / 2);
            drawGradualColor_drawRect(c, rect);
            // Without a scale the image holds the ground only.
            if (!made.prepared) return;
            drawRoute_drawrect_links_mapInfo_guideIndex(c, picture);
            drawGuideRoute_mapInfo_guideIndex(c, picture);
            drawExitSequence_mapInfo_guideIndex(c, picture);
        });
        backdrop_ = std::move(made);
    }
    // The origin is the view's centre here, so the image starts half a size up and to the left.
    canvas.drawImage(backdrop_->image, Rect(-rect.size.width / 2, -rect.size.height / 2, rect.size.width,
                                            rect.size.height));
}

void BoradenMapView::drawGradualColor_drawRect(Canvas& canvas, const Rect& rect) const {
    const double w = rect.size.width, h = rect.size.height;
    // From the bottom-left corner to the top-right one: turn the canvas so that this axis
    // runs down a vertical gradient.
    const double dx = w, dy = -h;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return;
    canvas.save();
    // Clipped before the turn, while the axes still run along the view's edges; the gradient below
    // reaches beyond them.
    canvas.clipToRect(Rect(-w / 2, -h / 2, w, h));
    canvas.translate(-w / 2, h / 2);
    // Turns the canvas's downward axis towards the top-right corner. For a square view this is
    // atan2(-1, -1), a turn of -135 degrees.
    canvas.rotate(std::atan2(-dx, dy));
    const Palette& p = palette(night_);
    // One diagonal to each side of the axis, enough to cover the two corners that lie off it.
    canvas.fillVerticalGradient(Rect(-length, 0, 2 * length, length), p.groundFrom, p.groundTo);
    canvas.restore();
}

// Gives map units per point across, or 0 when neither way fits. Spans of 4800 by 3080 give 20
// units across and 15.4 down, so 200 rows, which fit a frame at 0 with height 320. Spans of 2400
// by 9240 would need 1200 rows, so the latitude span sets the scale instead.
double BoradenMapView::calcPixelPerLonAndLat_mapInfo(const Rect& frame, const BroadenMapGuideInfo& info) {
    const auto& a = info.stRARange.LocationA;
    const auto& b = info.stRARange.LocationB;
    // Widened to 64 bits before subtracting, so that far-apart coordinates cannot overflow.
    const int64_t dLon = std::llabs(static_cast<int64_t>(a.longitude) - b.longitude);
    const int64_t dLat = std::llabs(static_cast<int64_t>(a.latitude) - b.latitude);
    const float ux = static_cast<float>(dLon) / static_cast<float>(kSpanPoints);
    const float uy = ux * static_cast<float>(kVerticalRatio);
    if (uy > 0) {
        const float rows = static_cast<float>(dLat) / uy;
        if (rows > frame.origin.y && rows < frame.size.height) return ux;
    }
    // A whole division: 9240 / 240 gives 38, and 38 / 0.77 is about 49.4 units across, so a span
    // of 2400 takes 48 columns. A latitude span under 240 gives 0 and with it no scale.
    const int64_t uyWhole = dLat / static_cast<int64_t>(kSpanPoints);
    const double ux2 = static_cast<double>(uyWhole) / kVerticalRatio;
    if (ux2 > 0) {
        const auto cols = static_cast<int64_t>(static_cast<double>(dLon) / ux2);
        if (cols > frame.origin.x && cols < frame.size.width) return ux2;
    }
    return 0;
}

// The offset from the junction's centre in points, with y still growing northwards. At unit 20, a
// place 400 units east and 154 north becomes (20, 10), as a point down covers 15.4 units. Without
// a scale every place falls on the centre.
Point BoradenMapView::convertToPiexlPoint_mapInfo(int32_t lon, int32_t lat, const BroadenMapGuideInfo& info) const {
    if (unit_ <= 0) return {0, 0};
    return {(static_cast<double>(lon) - info.stPos.longitude) / unit_,
            (static_cast<double>(lat) - info.stPos.latitude) / (unit_ * kVerticalRatio)};
}

// Turns the point and flips y, since the canvas counts downwards. With an angle of a quarter turn,
// which is an approach heading east, (10, 0) becomes (0, -10): the way driven points up on the
// screen.
Point BoradenMapView::calcPointByRotateAngle_mapInfo_guideIndex(const Point& p, double a) {
    return {p.x * std::cos(a) - p.y * std::sin(a), -(p.y * std::cos(a) + p.x * std::sin(a))};
}

Point BoradenMapView::convertPointFromCoordinate_mapInfo_guideIndex(int32_t lon, int32_t lat,
                                                                   const BoradenMapPicture& picture) {
    return calcPointByRotateAngle_mapInfo_guideIndex(convertToPiexlPoint_mapInfo(lon, lat, *picture.mapInfo), angle_);
}

// The direction of arrival at the junction, as the angle from north towards east. unit_ must be
// set already, or the points coincide and the angle is 0.
double BoradenMapView::getBroadenMapRotateAngle_guideIndex(const BoradenMapPicture& picture) {
    const int n = picture.guideNodeIndex;
    if (picture.guideIndex == -1 || n <= 0 || !picture.routeNode || !picture.mapInfo) return 0;
    double dx = 0, dy = 0;
    for (int k = n; k - 1 >= 0; --k) {
        const auto here = picture.routeNode(k);
        const auto before = picture.routeNode(k - 1);
        if (!here || !before) continue;
        const Point p = convertToPiexlPoint_mapInfo(here->longitude, here->latitude, *picture.mapInfo);
        const Point q = convertToPiexlPoint_mapInfo(before->longitude, before->latitude, *picture.mapInfo);
        dx = p.x - q.x;
        dy = p.y - q.y;
        // Segments of about 10 points or less are too short to give the direction, so the walk
        // goes on to the one before. If none is longer, the last one measured counts.
        if (std::hypot(dx, dy) - 10 > 0.001) break;
    }
    return std::atan2(static_cast<float>(dx), static_cast<float>(dy));
}

std::vector<Point> BoradenMapView::getContextDrawRouteData_screenRect_links_mapInfo_guideIndex(
    const BoradenMapPicture& picture) {
    std::vector<Point> points;
    for (const auto& link : picture.links) {
        // A negative count is taken as 0, and one larger than the list stops at its end.
        const size_t count = std::min(static_cast<size_t>(std::max(link.iNodeCnt, 0)), link.routeNodeList.size());
        for (size_t i = 0; i < count; ++i) {
            const auto& pos = link.routeNodeList[i].notePos;
            points.push_back(convertPointFromCoordinate_mapInfo_guideIndex(pos.longitude, pos.latitude, picture));
        }
    }
    return points;
}

void BoradenMapView::drawRoute_drawrect_links_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture) {
    const std::vector<Point> all = getContextDrawRouteData_screenRect_links_mapInfo_guideIndex(picture);
    std::vector<std::vector<Point>> lines;
    size_t at = 0;
    for (const auto& link : picture.links) {
        // Has to be the same count as in the method that gathered the points, since it cuts the
        // joined list up again: links of 3 and 4 nodes take the points 0 to 2 and 3 to 6.
        const size_t count = std::min(static_cast<size_t>(std::max(link.iNodeCnt, 0)), link.routeNodeList.size());
        lines.emplace_back(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + count));
        at += count;
    }
    const Palette& p = palette(night_);
    // Each layer is drawn for all roads before the next, so that the edge of one road does not cut
    // across the face of another where they meet. Widths 20 and 14 leave 3 points of edge on
    // either side.
    for (const auto& line : lines) canvas.drawPolyline(line, p.casing, 20);
    for (const auto& line : lines) canvas.drawPolyline(line, p.core, 14);
    for (const auto& line : lines) drawDashedPolyline(canvas, line, 10, 5, p.centre, 1);
}

bool BoradenMapView::prepare(const BoradenMapPicture& picture) {
    unit_ = picture.mapInfo ? calcPixelPerLonAndLat_mapInfo(frame(), *picture.mapInfo) : 0;
    angle_ = 0;
    if (unit_ <= 0) return false;
    // Needs the scale set above, because segment lengths are measured in points.
    angle_ = getBroadenMapRotateAngle_guideIndex(picture);
    return true;
}

// Builds the route in driving order: from its start to the guide node, then onwards until it
// leaves the box. The arrow is the last stretch, given as its two ends. Only the onward part is
// held to the box.
BoradenMapView::GuideRoute BoradenMapView::makeGuideRoute(const BoradenMapPicture& picture) {
    GuideRoute route;
    if (!picture.routeNode || !picture.mapInfo) return route;
    auto& pts = route.points;
    const int j = picture.guideNodeIndex;
    // Runs backwards from the guide node, and the index is held below the node count.
    for (int k = std::min(j, picture.routeNodeCount - 1); k >= 0; --k) {
        const auto node = picture.routeNode(k);
        if (!node) continue;
        const Point p = convertPointFromCoordinate_mapInfo_guideIndex(node->longitude, node->latitude, picture);
        // Points less than one point from the last one kept are dropped; they would add nothing to
        // the line and give the arrow a poor direction.
        if (pts.empty() || !bIsRepeatPoint_desPoint(pts.back(), p)) pts.push_back(p);
    }
    // Now back() is the junction's end of the line, where the onward part joins on.
    std::reverse(pts.begin(), pts.end());
    bool crossed = false;
    const Box box = routeBox(bounds());
    for (int k = j + 1; k < picture.routeNodeCount && !pts.empty(); ++k) {
        const auto node = picture.routeNode(k);
        if (!node) continue;
        const Point p = convertPointFromCoordinate_mapInfo_guideIndex(node->longitude, node->latitude, picture);
        if (bIsRepeatPoint_desPoint(pts.back(), p)) continue;
        if (bIsNoteInRect_point(box.minX, box.minY, box.maxX, box.maxY, p)) {
            pts.push_back(p);
            continue;
        }
        // The library reads the box's fields as left, top, right and bottom.
        const pellox::gfx::Rect edges(box.minX, box.minY, box.maxX, box.maxY);
        const GeoPoint cross = QJ_Lib_Common::calcCrossPointLineAndRect_beginPoint_endPoint(
            edges, GeoPoint{static_cast<float>(pts.back().x), static_cast<float>(pts.back().y)},
            GeoPoint{static_cast<float>(p.x), static_cast<float>(p.y)});
        const Point inside = pts.back();
        // The route ends on the box's edge. Later nodes are not looked at, even where the road
        // would come back in.
        pts.push_back({cross.fX, cross.fY});
        route.arrow = std::make_pair(inside, pts.back());
        crossed = true;
        break;
    }
    // The route ended inside the box, so the arrow follows its last segment; a single point gives
    // no arrow.
    if (!crossed && pts.size() >= 2) route.arrow = std::make_pair(pts[pts.size() - 2], pts.back());
    return route;
}

void BoradenMapView::drawGuideRoute_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture) {
    const GuideRoute route = makeGuideRoute(picture);
    if (route.points.size() >= 2) canvas.drawPolyline(route.points, kRouteColor, 8);
    if (route.arrow) drawGuideArrow_startPoint_endPoint(canvas, route.arrow->first, route.arrow->second);
}

// The area, around the view's centre, in which the onward route and its arrow must stay. The left,
// top and bottom sides keep off the view's edges, the right side off the gauge; kBoxX and kBoxY
// cap the size in a large view.
BoradenMapView::Box BoradenMapView::routeBox(const Rect& rect) {
    // A few points between the arrow's tip and the view's edge.
    constexpr double kEdgeGap = 4;
    const double reach = kHeadLength + kEdgeGap;
    const double halfW = rect.size.width / 2, halfH = rect.size.height / 2;
    // The head reaches kHeadLength past the box on any side, so the box stops that far
    // and a clear gap short of the gauge's left edge (or of a label, should one stand out).
    double gaugeLeft = getProgressBarBkgRect(rect).origin.x;
    for (const GaugeLabel& label : gaugeLabels(rect)) gaugeLeft = std::min(gaugeLeft, label.box.origin.x);
    return {-std::min(kBoxX, halfW - reach), -std::min(kBoxY, halfH - reach),
            std::min(kBoxX, gaugeLeft - kHeadLength - kGaugeClearance), std::min(kBoxY, halfH - reach)};
}

// A triangle with its base centred on the end point and its tip kHeadLength further on. From (0,
// 0) to (0, -50) the tip is at y = -50 - kHeadLength, and the base corners lie at y = -50,
// kHeadHalfWidth to either side. Coinciding points have no direction and give no head.
std::vector<Point> BoradenMapView::arrowHead(const Point& start, const Point& end) {
    double u[2] = {end.x - start.x, end.y - start.y};
    const double len = std::hypot(u[0], u[1]);
    if (len <= 0) return {};
    u[0] /= len;
    u[1] /= len;
    return {{end.x + kHeadLength * u[0], end.y + kHeadLength * u[1]},
            {end.x + kHeadHalfWidth * u[1], end.y - kHeadHalfWidth * u[0]},
            {end.x - kHeadHalfWidth * u[1], end.y + kHeadHalfWidth * u[0]}};
}

void BoradenMapView::drawGuideArrow_startPoint_endPoint(Canvas& canvas, const Point& start, const Point& end) {
    const auto head = arrowHead(start, end);
    if (!head.empty()) canvas.fillPolygon(head, kYellow);
}

void BoradenMapView::drawExitSequence_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture) {
    const auto& info = *picture.mapInfo;
    if (info.iExitSequence < 1) return;
    // Numbers stop where the list of their positions does.
    const int count = std::min<int64_t>(info.iExitSequence, static_cast<int64_t>(info.stPosList.size()));
    for (int i = 0; i < count; ++i) {
        const auto& pos = info.stPosList[static_cast<size_t>(i)];
        const Point p = convertPointFromCoordinate_mapInfo_guideIndex(pos.longitude, pos.latitude, picture);
        // The number equal to iExitSequence is yellow and the ones before it red: for 3, the
        // numbers 1 and 2 are red and 3 is yellow. With only two positions listed, both are red.
        drawLabel(canvas, std::to_string(i + 1), p, i == info.iExitSequence - 1 ? kYellow : kRed);
    }
}

// Works in 65536ths of a turn. Bearing 0 gives 65535, and with 0x3FFF added and wrapped 16382,
// nearly a quarter turn, so the result is about half a turn less the picture's angle. At bearing
// 90 it is a quarter turn more.
double BoradenMapView::ufoRotation(float bearingDegrees, double pictureAngle) {
    const auto q = static_cast<int32_t>((360.0f - bearingDegrees) / 360.0f * 65535.0f);
    // The remainder of a negative number is negative in C++, so a full turn is added and the
    // remainder taken again to stay within 0 to 65535.
    const int32_t w = ((q + 0x3FFF) % 65536 + 65536) % 65536;
    return M_PI / 2 - (2 * M_PI * w / 65536.0 + pictureAngle) + M_PI;
}

void BoradenMapView::drawUFO_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture) {
    const Point at = convertPointFromCoordinate_mapInfo_guideIndex(picture.ufoPos.longitude, picture.ufoPos.latitude,
                                                                   picture);
    const auto image = UILib_Common::Instance().getUIImageObject("ufo45.png");
    // Without the image the frame goes on with no vehicle.
    if (image.isNull()) return;
    const auto size = image.size();
    canvas.save();
    canvas.translate(at.x, at.y);
    canvas.rotate(ufoRotation(picture.ufoAngle, angle_));
    // Centred on the origin, so that the turn leaves the image's middle on the vehicle's position.
    canvas.drawImage(image, Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    canvas.restore();
}

// The gauge's ground: as wide as "200m" with 2 points on each side, 16 points from the right edge,
// over the middle half of the height. In a view of 320 by 400 with a text 44 wide, it starts at x
// = 96, y = -100 and measures 48 by 200.
Rect BoradenMapView::getProgressBarBkgRect(const Rect& rect) {
    const auto t = gaugeTexts().twoHundred;
    const double w = rect.size.width, h = rect.size.height;
    const double bw = static_cast<int>(t.width + 4);
    return Rect(static_cast<int>(w / 2 - bw - 16), static_cast<int>(-h / 4), bw, static_cast<int>(h / 2));
}

// The track in the middle of that ground, leaving a line of text free above and below. In the same
// view with texts 24 high it runs from y = -75 to 75, so that y = 0 is its middle.
Rect BoradenMapView::getProgressingBarRect(const Rect& rect) {
    const auto t = gaugeTexts().twoHundred;
    const double w = rect.size.width, h = rect.size.height;
    return Rect(static_cast<int>(w / 2 - 16 - (t.width / 2 + 2) - 12), static_cast<int>(t.height + 1 - h / 4), 25,
                static_cast<int>(h / 2 - 2 * t.height - 2));
}

// The order matters: the drawing methods pick the labels by index.
std::vector<BoradenMapView::GaugeLabel> BoradenMapView::gaugeLabels(const Rect& rect) {
    const double w = rect.size.width, h = rect.size.height;
    const GaugeTexts& t = gaugeTexts();
    // Right-aligned 2 points inside the background: "0m" at the top, "100m" just above the
    // middle mark, "200m" at the bottom.
    return {{"0m", labelBox(t.zero, {w / 2 - 16 - (t.zero.width + 2), 1 - h / 4})},
            {"100m", labelBox(t.hundred, {w / 2 - 16 - (t.hundred.width + 2), -t.hundred.height})},
            {"200m", labelBox(t.twoHundred, {w / 2 - 16 - (t.twoHundred.width + 2), h / 4 - t.twoHundred.height - 1})}};
}

void BoradenMapView::drawProgressBar_drawRect(Canvas& canvas, const Rect& rect) const {
    const Palette& p = palette(night_);
    canvas.fillRoundedRect(getProgressBarBkgRect(rect), kGaugeRadius, p.gaugeGround);
    canvas.fillRoundedRect(getProgressingBarRect(rect), kGaugeRadius, p.track);
    const auto labels = gaugeLabels(rect);
    // The middle label waits until the fill is drawn, which would otherwise cover it.
    drawLabel(canvas, labels[0]);
    drawLabel(canvas, labels[2]);
}

// Fills the track from the "0m" end at the top, so the bar shrinks upwards as the junction comes
// nearer. The distance must lie within 0 to kGaugeMetres, as drawPicture makes sure, or the fill
// would leave the track.
void BoradenMapView::drawProgressingBar_drawRect_distance(Canvas& canvas, const Rect& rect, int metres) const {
    const auto f = static_cast<float>(static_cast<double>(metres) / kGaugeMetres);
    const Rect track = getProgressingBarRect(rect);
    const Rect fill(track.origin.x, track.origin.y, track.size.width, track.size.height * f);
    if (fill.size.height > 0) {
        // A very short fill cannot hold the full corner radius, so it is at most half its height.
        const double radius = std::min(kGaugeRadius, fill.size.height / 2);
        canvas.fillRoundedRect(fill, radius, kGaugeFill);
        // Short of full, only the top corners are round.
        if (metres < kGaugeMetres) {
            // Painting over the lower corners makes them square: a fill 75 high has its last 10
            // points covered. At full length they stay round to match the track.
            const double square = std::min(kGaugeRadius, fill.size.height / 2);
            canvas.fillRect(Rect(fill.origin.x, fill.maxY() - square, fill.size.width, square), kGaugeFill);
        }
    }
    canvas.strokeRoundedRect(track, kGaugeRadius, kGaugeGrey, 2);
    // The middle mark, as long as the track is wide; a fill of half the distance ends here.
    canvas.drawLine({track.origin.x, 0}, {track.origin.x + 25, 0}, kGaugeGrey, 1);
    drawLabel(canvas, gaugeLabels(rect)[1]);  // over the fill
}

// Points on the border count as inside.
bool BoradenMapView::bIsNoteInRect_point(double minX, double minY, double maxX, double maxY, const Point& p) {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

bool BoradenMapView::bIsRepeatPoint_desPoint(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y) < 1;
}

// The point at the given distance from start towards end: from (0, 0) to (30, 40), distance 10
// gives (6, 8). A distance longer than the segment lies beyond its end, and coinciding points give
// start.
Point BoradenMapView::calcCenterPoint_endPoint_distance(const Point& start, const Point& end, double distance) {
    const double len = std::hypot(end.x - start.x, end.y - start.y);
    if (len <= 0) return start;
    return {start.x + (end.x - start.x) * distance / len, start.y + (end.y - start.y) * distance / len};
}
