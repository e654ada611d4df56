// Route drawing. The graphics of a 50 km route (a shape point every 10 m) at scales
// 200, 5000 and 100000: the line from its node lists with the normals, the thinned
// outline of the scale's level, the runs on screen and the arrows along them, as the
// first frame at that scale builds them. And the city centre's frame (640 x 960 pixels,
// Mesa's software renderer) with a drive route and two alternatives drawn over the map.
// The goal: that frame within half of the 35 ms pacing budget.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "CityFrame.h"
#include "Smoke.h"
#include "map/style/DrawParaInterface.h"
#include "mapres/MapResources.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/manager/OverlayMapHooks.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"

namespace {

constexpr int32_t kCentreLon = 1072000000;
constexpr int32_t kCentreLat = 367777468;
// About 10 m east and north in map units near the centre.
constexpr double kUnitsPer10mLon = 1081.0;
constexpr double kUnitsPer10mLat = 830.0;

// A road of the given length meandering eastward (its heading swinging by up to the
// swing in radians), a point every 10 m, starting at the offset in metres from the centre.
RouteNoteLists windingRoute(double metres, double startEast, double startNorth, double swing) {
    RouteNoteList nodes;
    double east = startEast;
    double north = startNorth;
    const int points = static_cast<int>(metres / 10.0);
    for (int i = 0; i <= points; ++i) {
        nodes.push_back(NoteInfo{GeoLocation(kCentreLon + static_cast<int32_t>(east / 10.0 * kUnitsPer10mLon),
                                             kCentreLat + static_cast<int32_t>(north / 10.0 * kUnitsPer10mLat))});
        const double heading = swing * std::sin(i * 0.02);
        east += 10.0 * std::cos(heading);
        north += 10.0 * std::sin(heading);
    }
    // Routes come as one node list per link: about 20 shape points each.
    RouteNoteLists lists;
    for (size_t i = 0; i < nodes.size(); i += 20)
        lists.emplace_back(nodes.begin() + static_cast<ptrdiff_t>(i),
                           nodes.begin() + static_cast<ptrdiff_t>(std::min(nodes.size(), i + 21)));
    return lists;
}

void BM_RouteGraphics50km(benchmark::State& state) {
    static mapres::MapResources resources(PELLOX_BENCH_BUNDLE);
    const auto scale = static_cast<int32_t>(state.range(0));
    const RouteNoteLists route = windingRoute(50000, -25000, 0, 0.15);
    // The view on the middle of the route.
    const GeoLocation middle = route[route.size() / 2].front().notePos;
    MapViewDrawPar view;
    view.stGeoLocation = middle;
    view.iMapScale = scale;
    view.iDrawMapScale = scale;
    float lon = 0, lat = 0;
    DrawParaInterface::calcLonAndLatPerPiexlByMapScale_lon_lat(scale, &lon, &lat);
    view.dLonPerPiex = lon;
    view.dLatPerPiex = lat;
    // The blocks' cover of a 640 x 960 screen, about.
    const GeoRect cover = GeoRect::getRect_LocationB(
        GeoLocation(middle.longitude - static_cast<int32_t>(640 * lon), middle.latitude - static_cast<int32_t>(960 * lat)),
        GeoLocation(middle.longitude + static_cast<int32_t>(640 * lon), middle.latitude + static_cast<int32_t>(960 * lat)));
    view.rect = &cover;
    size_t reduced = 0;
    size_t runs = 0;
    for (auto _ : state) {
        BMKLineOverlay line;
        line.setIOverlayLineType(kLineStyleDrive1);
        line.setPointsFromNoteLists(route, true);
        line.makeOverlayLineBkgDataTest_drawParams(view, ShaderDrawPar{});
        line.refreshDrawRanges(view);
        line.makeLineTextureVertexDatasTest_drawParams(view);
        const BMKLineGraphicMemory* level = line.graphicMemory(DrawParaInterface::getTeleLevelByMapScale(scale));
        reduced = level ? level->pstReducePoints.size() : 0;
        runs = line.drawLineRangList().size();
        benchmark::DoNotOptimize(level);
    }
    state.counters["route_points"] = static_cast<double>(route.size() * 20);
    state.counters["reduced_points"] = static_cast<double>(reduced);
    state.counters["runs_on_screen"] = static_cast<double>(runs);
}
BENCHMARK(BM_RouteGraphics50km)->Arg(200)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Three drive routes, as route calculation would hold them.
class ThreeRoutes : public RGRouteSource {
  public:
    ThreeRoutes() {
        routes[1] = windingRoute(20000, -10000, -100, 0.15);
        routes[2] = windingRoute(20000, -10000, 150, -0.12);
        routes[3] = windingRoute(20000, -10000, -300, 0.2);
    }
    std::vector<int32_t> getDriveRouteAllKeys() const override { return {1, 2, 3}; }
    std::optional<RouteNoteLists> getDriveRouteNodeList(int32_t index) const override {
        const auto found = routes.find(index == -1 ? 1 : index);
        if (found == routes.end()) return std::nullopt;
        return found->second;
    }
    std::vector<int32_t> getDriveScreenDrawRouteType() const override { return drawn; }
    void setDriveScreenDrawRouteType(int32_t index) override { drawn.push_back(index); }
    void clearDriveScreenDrawRouteType() override { drawn.clear(); }
    bool getDriveIsSimpleRoute() const override { return false; }
    void setDriveIsSimpleRoute(bool) override {}

    std::map<int32_t, RouteNoteLists> routes;
    std::vector<int32_t> drawn;
};

void BM_CityCentreFrameWithThreeRoutes(benchmark::State& state) {
    static benchcity::City* city = new benchcity::City(PELLOX_BENCH_BUNDLE);
    static ThreeRoutes* routes = new ThreeRoutes();
    if (!city->ready) {
        state.SkipWithError("the city's blocks did not load");
        return;
    }
    OverlayMng_Attach(*city->control);
    RGGraphicDataControl& drawing = RGGraphicDataControl::Instance();
    drawing.setRouteSource(routes);
    drawing.showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowAllDriveRoutes);
    // The first frame builds the level's geometry.
    city->renderer->fireDrawMapEvent();
    city->renderer->render(nullptr);
    for (auto _ : state) {
        city->renderer->fireDrawMapEvent();
        city->renderer->render(nullptr);
    }
    const LineOverlayList* lines = BMKOverlayMng::Instance().getLineGraphicData(kOverlayDriveRoutes);
    state.counters["route_lines"] = lines ? static_cast<double>(lines->size()) : 0.0;
    drawing.setRouteDispState_state(kOverlayDriveRoutes, false);
    drawing.setRouteSource(nullptr);
    OverlayMng_Detach(*city->control);
}
BENCHMARK(BM_CityCentreFrameWithThreeRoutes)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(benchsmoke::minTime(2.0));

}  // namespace
