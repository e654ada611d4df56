// The enlarged junction picture drawn from a junction made by hand: a road from the
// south up to the centre, turning west, with a crossing road to the east; probed on a
// screenshot of the view in the UI harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "ScreenColours.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "screens/map/BoradenMapView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using Point = ui::Point;

// 10 coordinate units per point across, 7.7 down: the area spans 240 by 300 points.
constexpr int32_t kLon0 = 300000000, kLat0 = 100000000;
constexpr double kUnit = 10, kUnitY = 7.7;

GeoLocation at(double x, double y) {  // unrotated points, y northward
    return {kLon0 + static_cast<int32_t>(std::lround(x * kUnit)), kLat0 + static_cast<int32_t>(std::lround(y * kUnitY))};
}

std::shared_ptr<BroadenMapGuideInfo> junctionInfo() {
    auto info = std::make_shared<BroadenMapGuideInfo>();
    info->stPos = at(0, 0);
    info->stRARange.LocationA = at(-120, -150);
    info->stRARange.LocationB = at(120, 150);
    return info;
}

broadenMapLinkInfo link(std::initializer_list<GeoLocation> nodes) {
    broadenMapLinkInfo l;
    for (const auto& n : nodes) l.routeNodeList.push_back(NoteInfo{n});
    l.iNodeCnt = static_cast<int32_t>(l.routeNodeList.size());
    return l;
}

BoradenMapPicture picture(std::vector<GeoLocation> route, int guideNode, int restLen = 100) {
    BoradenMapPicture p;
    p.guideIndex = 3;
    p.mapInfo = junctionInfo();
    p.links = {link({at(0, -200), at(0, 0), at(-200, 0)}), link({at(0, 0), at(200, 0)})};
    p.routeNodeCount = static_cast<int>(route.size());
    p.routeNode = [route](int i) -> std::optional<GeoLocation> {
        if (i < 0 || i >= static_cast<int>(route.size())) return std::nullopt;
        return route[static_cast<size_t>(i)];
    };
    p.guideNodeIndex = guideNode;
    p.ufoPos = at(0, -100);
    p.ufoAngle = 0;
    p.restLen = restLen;
    return p;
}

// Up to the centre from the south, then west and out of the box.
std::vector<GeoLocation> turnWest() { return {at(0, -200), at(0, -100), at(0, 0), at(-50, 0), at(-200, 0)}; }

class BoradenMapViewTest : public ::testing::Test {
  protected:
    void show(const BoradenMapPicture& p) {
        if (!view_) {
            if (!screen_) screen_ = &h.startPlainScreen();
            view_ = std::make_shared<BoradenMapView>(ui::Rect(0, 0, 320, 460));
            screen_->addSubview(view_);
        }
        view_->setPictureSource([p] { return p; });
        view_->setNeedsDisplay();
        h.settle();
        shot_ = h.screenshot();
    }
    // A drawing point (origin at the view's centre) in window points.
    static Point window(double x, double y) { return {160 + x, 20 + 230 + y}; }
    // Read from the last screenshot (two pixels per point).
    ui::Color pixel(double x, double y) {
        const Point p = window(x, y);
        return ui::colorAt(shot_, static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    }
    // Any pixel of the box (drawing points) near the colour.
    bool anyNear(double x, double y, double w, double hgt, const ui::Color& c) {
        for (double px = x; px < x + w; px += 0.5)
            for (double py = y; py < y + hgt; py += 0.5)
                if (UiHarness::near(pixel(px, py), c, 0.12f)) return true;
        return false;
    }

    // The next picture in a new view: a view keeps the drawing of a junction it has shown.
    void newView() {
        if (view_) view_->removeFromSuperview();
        view_.reset();
    }

    UiHarness h;
    ui::View* screen_ = nullptr;
    std::shared_ptr<BoradenMapView> view_;
    ui::Image shot_;
};

const ui::Color kRoute{0.96f, 0.88f, 0.0f, 1};
const ui::Color kArrow{1, 1, 0, 1};
const ui::Color kRoad{0.2f, 0.2f, 0.3f, 1};
const ui::Color kOrange{0.98f, 0.59f, 0.08f, 1};
const ui::Color kRed{1, 0, 0, 1};

TEST_F(BoradenMapViewTest, DrawsRoadsRouteClippedToTheBoxArrowAndAHalfGaugeAt100m) {
    show(picture(turnWest(), 2));
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h.saveScreenshot(std::string(dir) + "/boraden-turn-west.png");
    EXPECT_TRUE(UiHarness::near(pixel(0, 50), kRoute)) << "the approach, yellow";
    EXPECT_TRUE(UiHarness::near(pixel(-100, 0), kRoute)) << "the way out, yellow";
    EXPECT_TRUE(UiHarness::near(pixel(-150, 0), kArrow)) << "the arrow head beyond the box's edge";
    EXPECT_TRUE(UiHarness::near(pixel(60, 5), kRoad)) << "the crossing road, dark";
    EXPECT_TRUE(UiHarness::near(pixel(60, -9), ui::whiteColor())) << "its white edge";

    const ui::Rect track = BoradenMapView::getProgressingBarRect(ui::Rect(0, 0, 320, 460));
    const double mid = track.origin.x + 12;
    EXPECT_TRUE(UiHarness::near(pixel(mid, track.origin.y + track.size.height * 0.25), kOrange)) << "upper half filled";
    EXPECT_TRUE(UiHarness::near(pixel(mid, track.origin.y + track.size.height * 0.75), ui::whiteColor()))
        << "lower half empty";
}

TEST_F(BoradenMapViewTest, TheVehicleArrowPointsWhereTheCarHeads) {
    // The approach comes from the south, so it points up the picture; the car at (0, 100).
    const ui::Color kVehicleBlue = ui::Color::rgb(0x2678DE);
    const struct {
        float bearing;
        double ux, uy;  // where the arrow must point, in drawing points
    } cases[] = {{0, 0, -1}, {90, 1, 0}, {180, 0, 1}, {270, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("bearing " + std::to_string(c.bearing));
        auto p = picture(turnWest(), 2);
        p.ufoAngle = c.bearing;
        show(p);
        // The arrow's two tail wings lie behind its middle, its tip alone ahead of it.
        for (const double side : {-8.0, 8.0}) {
            const double behindX = -9 * c.ux - side * c.uy, behindY = -9 * c.uy + side * c.ux;
            const double aheadX = 9 * c.ux - side * c.uy, aheadY = 9 * c.uy + side * c.ux;
            EXPECT_TRUE(UiHarness::near(pixel(behindX, 100 + behindY), kVehicleBlue, 0.15f)) << "a wing behind";
            EXPECT_FALSE(UiHarness::near(pixel(aheadX, 100 + aheadY), kVehicleBlue, 0.15f)) << "no wing ahead";
        }
    }
}

TEST_F(BoradenMapViewTest, TheRouteAheadAndItsArrowStayInTheViewAndClearOfTheGauge) {
    const ui::Rect bounds(0, 0, 320, 460);
    const ui::Rect gauge = BoradenMapView::getProgressBarBkgRect(bounds);
    const struct {
        const char* way;
        std::vector<GeoLocation> route;
    } cases[] = {
        {"east", {at(0, -200), at(0, -100), at(0, 0), at(50, 0), at(200, 0)}},
        {"west", turnWest()},
        {"north-east", {at(0, -200), at(0, -100), at(0, 0), at(100, 100), at(300, 300)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        auto p = picture(c.route, 2);
        BoradenMapView view(bounds);
        ASSERT_TRUE(view.prepare(p));
        const BoradenMapView::GuideRoute route = view.makeGuideRoute(p);
        ASSERT_TRUE(route.arrow);
        std::vector<ui::Point> drawn = route.points;
        for (const ui::Point& q : BoradenMapView::arrowHead(route.arrow->first, route.arrow->second)) drawn.push_back(q);
        for (const ui::Point& q : drawn) {
            EXPECT_LE(std::abs(q.x), 158) << "inside the view across";
            EXPECT_LE(std::abs(q.y), 228) << "inside the view down";
            EXPECT_FALSE(q.x >= gauge.origin.x && q.y >= gauge.origin.y && q.y <= gauge.maxY())
                << "under the gauge and its labels at " << q.x << ", " << q.y;
        }
        // The head drawn whole: yellow just short of its tip.
        newView();
        show(p);
        const ui::Point tip = BoradenMapView::arrowHead(route.arrow->first, route.arrow->second).front();
        const double dx = route.arrow->second.x - route.arrow->first.x, dy = route.arrow->second.y - route.arrow->first.y;
        const double len = std::hypot(dx, dy);
        EXPECT_TRUE(UiHarness::near(pixel(tip.x - 4 * dx / len, tip.y - 4 * dy / len), kArrow)) << "the head's tip";
    }
}

TEST_F(BoradenMapViewTest, GaugeIsFullFrom200mAndEmptyAt0m) {
    const ui::Rect track = BoradenMapView::getProgressingBarRect(ui::Rect(0, 0, 320, 460));
    const double mid = track.origin.x + 12;
    show(picture(turnWest(), 2, 350));
    EXPECT_TRUE(UiHarness::near(pixel(mid, track.origin.y + track.size.height * 0.9), kOrange));
    show(picture(turnWest(), 2, 0));
    EXPECT_TRUE(UiHarness::near(pixel(mid, track.origin.y + 4), ui::whiteColor()));
}

TEST_F(BoradenMapViewTest, ExitNumbersBeforeTheExitToTakeAreRedAndItIsYellowAndTheyStopAtTheList) {
    auto p = picture(turnWest(), 2);
    auto info = junctionInfo();
    info->stPosList = {at(-100, 100), at(-60, 100), at(-20, 100)};
    info->iExitSequence = 3;
    p.mapInfo = info;
    show(p);
    EXPECT_TRUE(anyNear(-100, -100, 14, 22, kRed));
    EXPECT_TRUE(anyNear(-60, -100, 14, 22, kRed));
    EXPECT_FALSE(anyNear(-60, -100, 14, 22, kArrow));
    EXPECT_TRUE(anyNear(-20, -100, 14, 22, kArrow)) << "the exit to take";

    // More exits than positions: the numbers stop at the list, all red.
    info = std::make_shared<BroadenMapGuideInfo>(*info);
    info->iExitSequence = 6;
    p.mapInfo = info;
    show(p);
    EXPECT_TRUE(anyNear(-20, -100, 14, 22, kRed));
    EXPECT_FALSE(anyNear(-20, -100, 14, 22, kArrow));

    info = std::make_shared<BroadenMapGuideInfo>(*info);
    info->iExitSequence = 0;
    p.mapInfo = info;
    show(p);
    EXPECT_FALSE(anyNear(-100, -100, 14, 22, kRed)) << "no numbers";
}

TEST_F(BoradenMapViewTest, WithoutAJunctionOrAScaleOnlyTheBackgroundAndGaugeShow) {
    const ui::Color bottomLeft{0.8f, 0.9f, 0.7f, 1}, topRight{0.5f, 0.7f, 0.6f, 1};
    BoradenMapPicture none;  // guide index -1
    show(none);
    EXPECT_TRUE(UiHarness::near(pixel(-158, 228), bottomLeft, 0.03f));
    EXPECT_TRUE(UiHarness::near(pixel(158, -228), topRight, 0.03f));
    const ui::Rect track = BoradenMapView::getProgressingBarRect(ui::Rect(0, 0, 320, 460));
    EXPECT_FALSE(UiHarness::near(pixel(track.origin.x + 12, track.origin.y + 4), kOrange)) << "no gauge";

    // An area of no size fits the view neither way: no scale, so no roads, but the gauge.
    auto p = picture(turnWest(), 2);
    auto info = junctionInfo();
    info->stRARange.LocationB = info->stRARange.LocationA;
    p.mapInfo = info;
    show(p);
    EXPECT_FALSE(UiHarness::near(pixel(0, 50), kRoute));
    EXPECT_TRUE(UiHarness::near(pixel(track.origin.x + 12, track.origin.y + 4), kOrange));
}

// By night the same junction, in the same view, in the night map's tones: a dark ground and
// roads with a light edge, the route and its arrow as by day, the gauge's labels as legible
// on its ground as by day; back in the day's colours once the night map is off again.
TEST_F(BoradenMapViewTest, WithTheNightMapOnTheJunctionIsDrawnInTheNightMapsTones) {
    struct Mode {
        int drawMode;
        ui::Color ground, roadEdge;
    };
    const Mode modes[] = {{0, {0.8f, 0.9f, 0.7f, 1}, ui::whiteColor()},
                          {1, ui::Color::rgb(0x283440), ui::Color::rgb(0x7A8291)},
                          {0, {0.8f, 0.9f, 0.7f, 1}, ui::whiteColor()}};
    const ui::Rect bounds(0, 0, 320, 460);
    const ui::Rect gauge = BoradenMapView::getProgressBarBkgRect(bounds);
    const ui::Rect track = BoradenMapView::getProgressingBarRect(bounds);
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.drawMode ? "night" : "day");
        MapInterface::setMapDrawMode(m.drawMode);
        show(picture(turnWest(), 2, 150));
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
            h.saveScreenshot(std::string(dir) + "/boraden-" + (m.drawMode ? "night" : "day") + ".png");
        EXPECT_TRUE(UiHarness::near(pixel(-158, 228), m.ground, 0.03f)) << "the ground";
        EXPECT_EQ(luminance(pixel(-158, 228)) < 0.05, m.drawMode == 1) << "dark exactly by night";
        EXPECT_TRUE(UiHarness::near(pixel(60, -9), m.roadEdge)) << "the crossing road's edge";
        EXPECT_TRUE(UiHarness::near(pixel(0, 50), kRoute)) << "the approach, yellow";
        EXPECT_TRUE(UiHarness::near(pixel(-150, 0), kArrow)) << "the arrow head";
        EXPECT_TRUE(UiHarness::near(pixel(track.origin.x + 12, track.origin.y + 4), kOrange)) << "the gauge's fill";
        // Black labels over the gauge's ground beside the track.
        const ui::Color beside = pixel(gauge.origin.x + 4, track.origin.y + track.size.height * 0.75);
        EXPECT_GE(contrast(beside, ui::blackColor()), 4.5) << "the labels' ground";
    }
    MapInterface::setMapDrawMode(0);
}

TEST_F(BoradenMapViewTest, AJunctionClosedByGuidanceStaysDrawnWhileItsScreenLeaves) {
    show(picture(turnWest(), 2));
    ASSERT_TRUE(UiHarness::near(pixel(0, 50), kRoute));
    show(BoradenMapPicture());  // guidance closed it: guide index -1
    EXPECT_TRUE(UiHarness::near(pixel(0, 50), kRoute)) << "the approach, still yellow";
    EXPECT_TRUE(UiHarness::near(pixel(60, 5), kRoad)) << "the crossing road, still dark";
}

TEST_F(BoradenMapViewTest, ARouteOfOnePointDrawsNoArrow) {
    show(picture({at(0, 0)}, 0));
    EXPECT_FALSE(UiHarness::near(pixel(0, -10), kArrow));
}

TEST(BoradenMapGeometry, ScaleFitsAcrossFirstThenDownElseNone) {
    const ui::Rect frame(0, 0, 320, 460);
    BroadenMapGuideInfo info;
    info.stRARange.LocationA = {0, 0};
    info.stRARange.LocationB = {2400, 2310};  // 300 rows at 10 across
    EXPECT_FLOAT_EQ(BoradenMapView::calcPixelPerLonAndLat_mapInfo(frame, info), 10.0);
    info.stRARange.LocationB = {2400, 7700};  // 1000 rows: too tall; down: 32 per row
    EXPECT_NEAR(BoradenMapView::calcPixelPerLonAndLat_mapInfo(frame, info), 32 / 0.77, 1e-9);
    info.stRARange.LocationB = {0, 0};
    EXPECT_EQ(BoradenMapView::calcPixelPerLonAndLat_mapInfo(frame, info), 0.0);
}

TEST(BoradenMapGeometry, RouteInsideTheBoxArrowsItsLastTwoPointsAndRepeatsCountOnce) {
    BoradenMapView view(ui::Rect(0, 0, 320, 460));
    auto p = picture({at(0, -100), at(0, -50), at(0, -49.95), at(0, 0), at(-40, 0), at(-80, 0)}, 3);
    ASSERT_TRUE(view.prepare(p));
    const BoradenMapView::GuideRoute route = view.makeGuideRoute(p);
    ASSERT_EQ(route.points.size(), 5u) << "the node 0.05 points on counts once";
    ASSERT_TRUE(route.arrow);
    EXPECT_NEAR(route.arrow->first.x, -40, 0.2);
    EXPECT_NEAR(route.arrow->second.x, -80, 0.2);
    EXPECT_NEAR(route.points.front().y, 100, 0.2) << "south of the junction is down the screen";
}

// The shortest distance from p to the segment ab.
double pointToSegment(const Point& p, const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Whether p lies inside (or on) the convex polygon.
bool insideConvex(const std::vector<Point>& poly, const Point& p) {
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s != 0 && sign != 0 && s != sign) return false;
        if (s != 0) sign = s;
    }
    return true;
}

// The shortest distance between two convex polygons (0 where they meet).
double polygonDistance(const std::vector<Point>& a, const std::vector<Point>& b) {
    for (const Point& p : a)
        if (insideConvex(b, p)) return 0;
    for (const Point& p : b)
        if (insideConvex(a, p)) return 0;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            const Point &a0 = a[i], &a1 = a[(i + 1) % a.size()], &b0 = b[j], &b1 = b[(j + 1) % b.size()];
            const auto side = [](const Point& p, const Point& q, const Point& r) {
                return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
            };
            if (side(a0, a1, b0) * side(a0, a1, b1) < 0 && side(b0, b1, a0) * side(b0, b1, a1) < 0) return 0;
            best = std::min({best, pointToSegment(a0, b0, b1), pointToSegment(a1, b0, b1), pointToSegment(b0, a0, a1),
                             pointToSegment(b1, a0, a1)});
        }
    }
    return best;
}

std::vector<Point> corners(const ui::Rect& r) {
    return {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
}

// Whichever way the route leaves the junction, far or near, in portrait, on the tall screen
// and in landscape, and at every distance the gauge shows: the arrow head keeps a clear gap
// to the gauge and each of its labels.
TEST(BoradenMapGeometry, TheArrowKeepsClearOfTheGaugeAndItsLabelsAtEveryDistance) {
    ui::Application::ensureQtApplication();  // the labels are measured in the system font
    const ui::Rect views[] = {{0, 0, 320, 460}, {0, 0, 320, 548}, {0, 0, 480, 300}};
    for (const ui::Rect& rect : views) {
        const auto labels = BoradenMapView::gaugeLabels(rect);
        ASSERT_EQ(labels.size(), 3u);
        std::vector<std::pair<std::string, std::vector<Point>>> gauge = {
            {"the gauge", corners(BoradenMapView::getProgressBarBkgRect(rect))}};
        for (const auto& label : labels) gauge.emplace_back(label.text, corners(label.box));
        for (int degrees = -165; degrees <= 165; degrees += 15) {
            for (const double length : {60.0, 400.0}) {
                const double a = degrees * M_PI / 180;
                // Up to the junction from the south, then out clockwise from north.
                const std::vector<GeoLocation> route = {at(0, -200), at(0, -100), at(0, 0),
                                                        at(length * std::sin(a), length * std::cos(a))};
                BoradenMapView view(rect);
                auto p = picture(route, 2);
                for (int metres = 0; metres <= BoradenMapView::kGaugeMetres; ++metres) {
                    p.restLen = metres;
                    p.ufoPos = at(0, -metres / 2.0);
                    ASSERT_TRUE(view.prepare(p));
                    const BoradenMapView::GuideRoute drawn = view.makeGuideRoute(p);
                    ASSERT_TRUE(drawn.arrow);
                    const auto head = BoradenMapView::arrowHead(drawn.arrow->first, drawn.arrow->second);
                    ASSERT_EQ(head.size(), 3u);
                    for (const auto& [what, box] : gauge) {
                        const double gap = polygonDistance(head, box);
                        if (gap < BoradenMapView::kGaugeClearance - 1e-6) {
                            FAIL() << rect.size.width << "x" << rect.size.height << ", out at " << degrees
                                   << " degrees for " << length << " points, " << metres << " m: the arrow head comes "
                                   << gap << " points near " << what;
                        }
                    }
                }
            }
        }
    }
}

TEST(BoradenMapGeometry, ArrowHeadAndVehicleTurn) {
    const auto head = BoradenMapView::arrowHead({0, 0}, {0, -10});
    ASSERT_EQ(head.size(), 3u);
    EXPECT_NEAR(head[0].y, -34, 1e-9);
    EXPECT_NEAR(std::abs(head[1].x - head[2].x), 32, 1e-9);
    EXPECT_TRUE(BoradenMapView::arrowHead({1, 1}, {1, 1}).empty());
    // Heading along the approach: the vehicle turned half round (16-bit rounding aside).
    EXPECT_NEAR(std::remainder(BoradenMapView::ufoRotation(0, 0) - M_PI, 2 * M_PI), 0, 1e-3);
    EXPECT_NEAR(std::remainder(BoradenMapView::ufoRotation(90, M_PI / 2) - M_PI, 2 * M_PI), 0, 1e-3);
    EXPECT_TRUE(BoradenMapView::bIsNoteInRect_point(-140, -120, 140, 120, {140, -120}));
    EXPECT_FALSE(BoradenMapView::bIsNoteInRect_point(-140, -120, 140, 120, {140.01, 0}));
}

}  // namespace
}  // namespace pellox::test
