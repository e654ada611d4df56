// The enlarged junction picture of drive guidance: the roads around the next manoeuvre,
// the route through it with an arrow, the exit numbers of a roundabout, the vehicle and a
// gauge of the last 200 m. Every drawing reads guidance again (once guidance has closed the
// junction, the last picture stays while the screen leaves); the picture of a junction
// (ground, roads, route, arrow and exit numbers) is drawn once and painted again until the
// junction changes, so a frame draws only the vehicle and the gauge. With the night map on
// it takes the night map's tones, so it is no bright screen in the dark. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/records/RouteRecords.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

// What one drawing reads of guidance.
struct BoradenMapPicture {
    int guideIndex = -1;
    std::shared_ptr<const BroadenMapGuideInfo> mapInfo;
    std::vector<broadenMapLinkInfo> links;
    // The route's shape node by global index, and how many there are.
    std::function<std::optional<GeoLocation>(int)> routeNode;
    int routeNodeCount = 0;
    int guideNodeIndex = 0;  // global node index of the guide point
    GeoLocation ufoPos;
    float ufoAngle = 0;  // degrees
    int restLen = 0;     // metres to the manoeuvre

    static BoradenMapPicture fromGuidance();
};

class BoradenMapView : public pellox::ui::View {
  public:
    using Point = pellox::ui::Point;
    using Rect = pellox::ui::Rect;
    using Canvas = pellox::ui::Canvas;
    // The box the route ahead of the junction is cut to, in drawing points.
    static constexpr double kBoxX = 140, kBoxY = 120;
    // The arrow head: its tip this far past the route's end, its base this wide each side.
    static constexpr double kHeadLength = 24, kHeadHalfWidth = 16;
    static constexpr int kGaugeMetres = 200;

    explicit BoradenMapView(const Rect& frame) : View(frame) {}

    // Where drawings read their data; guidance unless set (tests, the benchmark).
    void setPictureSource(std::function<BoradenMapPicture()> source) { source_ = std::move(source); }

    void drawRect(Canvas& canvas, const Rect& rect) override;
    // The whole picture of the data into the rectangle (the view's bounds).
    void drawPicture(Canvas& canvas, const Rect& rect, const BoradenMapPicture& picture);
    // The scale and turn of a drawing of the data; false when the area fits the view
    // neither way (no scale).
    bool prepare(const BoradenMapPicture& picture);

    void drawGradualColor_drawRect(Canvas& canvas, const Rect& rect) const;
    void drawRoute_drawrect_links_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture);
    std::vector<Point> getContextDrawRouteData_screenRect_links_mapInfo_guideIndex(const BoradenMapPicture& picture);
    void drawGuideRoute_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture);
    // The route's drawing points and the arrow's two points (none under two points).
    struct GuideRoute {
        std::vector<Point> points;
        std::optional<std::pair<Point, Point>> arrow;
    };
    GuideRoute makeGuideRoute(const BoradenMapPicture& picture);
    // The box the route ahead is cut to in a view of the rectangle's size: the junction's
    // box, narrowed where the arrow head past it would leave the view or come nearer the
    // gauge and its labels than kGaugeClearance.
    struct Box {
        double minX, minY, maxX, maxY;
    };
    static Box routeBox(const Rect& rect);
    static constexpr double kGaugeClearance = 12;
    static void drawGuideArrow_startPoint_endPoint(Canvas& canvas, const Point& start, const Point& end);
    // The arrow head's tip and the two ends of its base.
    static std::vector<Point> arrowHead(const Point& start, const Point& end);
    void drawExitSequence_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture);
    void drawUFO_mapInfo_guideIndex(Canvas& canvas, const BoradenMapPicture& picture);
    // The vehicle's rotation in the picture, radians.
    static double ufoRotation(float bearingDegrees, double pictureAngle);
    void drawProgressBar_drawRect(Canvas& canvas, const Rect& rect) const;
    void drawProgressingBar_drawRect_distance(Canvas& canvas, const Rect& rect, int metres) const;
    static Rect getProgressBarBkgRect(const Rect& rect);
    static Rect getProgressingBarRect(const Rect& rect);
    // The gauge's labels "0m", "100m" and "200m", in this order, and where each is written.
    struct GaugeLabel {
        const char* text;
        Rect box;
    };
    static std::vector<GaugeLabel> gaugeLabels(const Rect& rect);

    Point convertPointFromCoordinate_mapInfo_guideIndex(int32_t lon, int32_t lat, const BoradenMapPicture& picture);
    Point convertToPiexlPoint_mapInfo(int32_t lon, int32_t lat, const BroadenMapGuideInfo& info) const;
    // Coordinate units per point; 0 when the area fits the frame neither way.
    static double calcPixelPerLonAndLat_mapInfo(const Rect& frame, const BroadenMapGuideInfo& info);
    static Point calcPointByRotateAngle_mapInfo_guideIndex(const Point& unrotated, double angle);
    double getBroadenMapRotateAngle_guideIndex(const BoradenMapPicture& picture);
    static bool bIsNoteInRect_point(double minX, double minY, double maxX, double maxY, const Point& p);
    static bool bIsRepeatPoint_desPoint(const Point& a, const Point& b);
    static Point calcCenterPoint_endPoint_distance(const Point& start, const Point& end, double distance);

  private:
    // The picture of one junction at one size, and the scale and turn it was drawn with.
    struct Backdrop {
        int guideIndex = -1;
        GeoRect range;
        GeoLocation centre;
        int exitSequence = 0;
        size_t links = 0;
        int routeNodeCount = 0;
        int guideNodeIndex = 0;
        pellox::ui::Size size;
        Rect frame;  // the scale depends on it
        bool night = false;
        bool prepared = false;
        double unit = 0;
        double angle = 0;
        pellox::ui::Image image;
        bool shows(const BoradenMapPicture& picture, const Rect& rect, const Rect& frame, bool night) const;
    };
    void drawBackdrop(Canvas& canvas, const Rect& rect, const BoradenMapPicture& picture);

    std::function<BoradenMapPicture()> source_;
    std::optional<BoradenMapPicture> lastShown_;  // the last picture with its junction
    std::optional<Backdrop> backdrop_;
    // Of the drawing under way.
    double unit_ = 0;
    double angle_ = 0;
    bool night_ = false;
};
