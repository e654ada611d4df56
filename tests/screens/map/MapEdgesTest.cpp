// The main map and the distance measure as the app makes them, over a drawn map (no blocks
// are served), driven by the map's own gestures: drags past the date line and to the poles
// stop there with sound distances in the box; measuring across the date line; a long press
// near every edge and corner, far out and close in, opens its bubble clear of the map's
// controls and the screen's bars, and a tap on its buttons reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "DrawnScreenMap.h"
#include "MapScreenCase.h"
#include "app/AppScreens.h"
#include "engine/config/Config.h"
#include "engine/geo/Geodesy.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"
#include "screens/widgets/Actor_Animation_View.h"
#include "search/longpress/LongPressSrcControl.h"
#include "userdata/account/UserQJEDBManger.h"

namespace pellox::test {
namespace {

constexpr double kDegree = 9216000;
// A place's name longer than a bubble has room for.
const char* const kLongName = "北京市朝阳区建国门外大街东段南侧辅路至东三环中路出口";
const GeoLocation kBeijing(static_cast<int32_t>(116.3975 * kDegree), static_cast<int32_t>(39.9087 * kDegree));

double greatCircle(const GeoLocation& p, const GeoLocation& q) {
    const double k = std::numbers::pi / 180.0 / kDegree;
    const double la1 = p.latitude * k, la2 = q.latitude * k;
    const double sla = std::sin((la2 - la1) / 2), slo = std::sin((double(q.longitude) - p.longitude) * k / 2);
    return 2 * 6371008.8 * std::asin(std::sqrt(std::min(1.0, sla * sla + std::cos(la1) * std::cos(la2) * slo * slo)));
}

// The number of a distance text ("1802km", "360m") in metres, or -1.
double metresOf(const std::string& text) {
    double v = 0;
    char unit[8] = {};
    if (std::sscanf(text.c_str(), "%lf%7s", &v, unit) != 2) return -1;
    return std::string(unit) == "km" ? v * 1000 : std::string(unit) == "m" ? v : -1;
}

bool onEarth(const GeoLocation& p) {
    return std::abs(int64_t{p.longitude}) <= GEO_MAX_LONGITUDE && std::abs(int64_t{p.latitude}) <= GEO_MAX_LATITUDE;
}

class MapEdgesTest : public MapScreenCase {
  protected:
    void SetUp() override {
        // The bundle's style and scale tables in the run's resource folder, before the map
        // control first reads them: the map zooms to its largest scale.
        const char* bundle = std::getenv("PELLOX_BUNDLE");
        ASSERT_NE(bundle, nullptr);
        for (const char* file : {"dayColor.txt", "nightColor.txt", "scale1.txt", "lineType.txt", "point.txt",
                                 "polygon.txt", "polyline.txt", "Scale.txt", "ScaleX2.txt"})
            std::filesystem::copy_file(std::filesystem::path(bundle) / file,
                                       std::filesystem::path(UPF_Config_GetResPath()) / file,
                                       std::filesystem::copy_options::skip_existing);
        MapScreenCase::SetUp();
        App_RegisterScreens();
        Cell_Map_FU_Normal::resetAutoLoginForTest();
        UserQJEDBManger::Instance().setUserSkip(true);
        ASSERT_TRUE(drawn_.attach(*control_));
    }
    void TearDown() override {
        h.reset();
        navi_.reset();
        drawn_.detach(*control_);
        UserQJEDBManger::Instance().setUserSkip(false);
        MapScreenCase::TearDown();
    }

    // The main map as the app makes it, by its class name, over the own position in Beijing.
    Cell_MapBase& openMainMap(bool tall) {
        if (tall) useTallScreen();
        setOwnPosition(kBeijing);
        std::shared_ptr<ui::ViewController> screen = CellFactory::Instance().makeCell("Cell_Map_FU_Normal");
        navi_ = std::make_shared<UINavi>(screen);
        h->start(navi_);
        h->advance(ui::kNavigationTransitionMs + 50);
        settle();
        return dynamic_cast<Cell_MapBase&>(*screen);
    }
    Cell_MapBase& top() { return dynamic_cast<Cell_MapBase&>(*navi_->viewControllers().back()); }
    std::string topName() { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

    // Frames until the map stands.
    void settle() {
        int still = 0;
        for (int i = 0; i < 400 && still < 3; ++i) {
            drawn_.renderer->fireDrawMapEvent();
            drawn_.renderer->render(nullptr);
            h->advance(16);
            still = control_->getDrawViewState() ? 0 : still + 1;
        }
    }
    // Out to the largest scale with the panel's own button.
    void zoomOutFully() {
        for (int i = 0; i < 20 && control_->getIMapScale() < 1000000; ++i) {
            ASSERT_TRUE(h->tap(top().mapPanel()->scaleOut()));
            h->advance(ui::kTapIntervalMs + 10);
            settle();
        }
        ASSERT_EQ(1000000, control_->getIMapScale());
        EXPECT_EQ("1000km", top().mapPanel()->scaleLabel().textValue());
    }
    // The map panel's rectangle in the window.
    ui::Rect panelInWindow() {
        SDKMap& panel = *top().mapPanel();
        return panel.convertRect_toView(panel.bounds(), nullptr);
    }
    // The box of the top screen's map reads the distance from the own position to the centre.
    void expectSoundBox(const std::string& where) {
        const GeoLocation centre = control_->getMapCenterPoint();
        EXPECT_TRUE(onEarth(centre)) << where;
        const std::string text = top().mapPanel()->centerDistance().textValue();
        const double expected = greatCircle(MapInterface::getUFOLocation(), centre);
        // Whole kilometres, or metres under one.
        EXPECT_NEAR(metresOf(text), expected, expected > 999 ? 1000 : 1) << where << ": " << text;
    }
    // What covers the map on the top screen, by name, in window points: the panel's controls
    // (the distance box too, which shows while browsing) and the screen's views on show.
    std::vector<std::pair<std::string, ui::Rect>> coveringViews() {
        Cell_MapBase& screen = top();
        SDKMap& panel = *screen.mapPanel();
        std::vector<std::pair<std::string, ui::Rect>> views;
        for (ui::View* v : {static_cast<ui::View*>(&panel.ufoBack()), static_cast<ui::View*>(&panel.scaleLabel()),
                            static_cast<ui::View*>(&panel.scaleOut()), static_cast<ui::View*>(&panel.scaleIn()),
                            static_cast<ui::View*>(&panel.azimuth()), &panel.centerPanel()})
            views.emplace_back(v->name(), v->convertRect_toView(v->bounds(), nullptr));
        const ui::Size size = screen.view()->bounds().size;
        for (const auto& v : screen.view()->subviews()) {
            const ui::Rect f = v->frame();
            if (v.get() == &panel || dynamic_cast<const Actor_Animation_View*>(v.get()) || v->isHidden() ||
                v->alpha() <= 0.01 || f.size.width * f.size.height >= 0.8 * size.width * size.height)
                continue;
            views.emplace_back(v->name(), v->convertRect_toView(v->bounds(), nullptr));
        }
        return views;
    }

    DrawnScreenMap drawn_;
};

// At the largest scale, drags to the south-east stop at the date line and the south pole,
// drags back to the north-west at the other side of the date line and the north pole; after
// every drag the box tells the great-circle distance, and the blocks on screen are all of
// the grid.
TEST_F(MapEdgesTest, DragsStopAtTheDateLineAndThePolesAndTheBoxTellsTheDistance) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        openMainMap(tall);
        zoomOutFully();
        const ui::Rect p = panelInWindow();
        const ui::Point a{p.minX() + 100, p.minY() + 130}, b{p.minX() + 250, p.maxY() - 100};
        struct Way {
            const char* what;
            ui::Point from, to;
            GeoLocation corner;
        };
        const Way ways[] = {{"south-east", b, a, GeoLocation(GEO_MAX_LONGITUDE, -GEO_MAX_LATITUDE)},
                            {"north-west", a, b, GeoLocation(-GEO_MAX_LONGITUDE, GEO_MAX_LATITUDE)}};
        for (const Way& way : ways) {
            int drags = 0;
            for (; drags < 40 && control_->getMapCenterPoint() != way.corner; ++drags) {
                h->drag(way.from, way.to);
                settle();
                expectSoundBox(std::string(way.what) + " drag " + std::to_string(drags + 1));
                GeoRect area;
                for (const BlockID& id : control_->blocksOnScreen(pellox::gfx::Size(640, 2 * p.size.height), &area)) {
                    EXPECT_GE(id.iNo_x(), 0) << way.what;
                    EXPECT_GE(id.iNo_y(), 0) << way.what;
                }
            }
            EXPECT_EQ(way.corner, control_->getMapCenterPoint()) << way.what << " after " << drags << " drags";
            EXPECT_NE("360m", top().mapPanel()->centerDistance().textValue());
        }
    }
}

// The measure tool over the date line: a node on the earth, then taps past the date line,
// which land on it; the segments and the total are the great circle, the box sound.
TEST_F(MapEdgesTest, MeasuringAcrossTheDateLineGivesTheGreatCircle) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        openMainMap(tall);
        zoomOutFully();
        const ui::Rect p = panelInWindow();
        const ui::Point mid{p.minX() + p.size.width / 2, p.minY() + p.size.height / 2};
        for (int i = 0; i < 10 && control_->getMapCenterPoint().longitude < GEO_MAX_LONGITUDE; ++i) {
            h->drag({mid.x + 100, mid.y}, {mid.x - 100, mid.y});
            settle();
        }
        ASSERT_EQ(GEO_MAX_LONGITUDE, control_->getMapCenterPoint().longitude);
        navi_->pushViewController_animated(CellFactory::Instance().makeCell("Cell_Set_DistanceMeasure"), false);
        h->advance(ui::kNavigationTransitionMs + 50);
        settle();
        auto& measure = dynamic_cast<Cell_Set_DistanceMeasure&>(top());
        for (const ui::Point at : {ui::Point{mid.x - 60, mid.y}, ui::Point{mid.x + 60, mid.y - 40},
                                   ui::Point{mid.x + 90, mid.y + 60}}) {
            h->tap(at);
            h->advance(ui::kTapIntervalMs + 10);
            settle();
        }
        ASSERT_EQ(3u, measure.pstMeasureNote.size());
        const std::vector<GeoLocation>& nodes = measure.pstMeasureNote;
        EXPECT_LT(nodes[0].longitude, GEO_MAX_LONGITUDE);
        EXPECT_EQ(GEO_MAX_LONGITUDE, nodes[1].longitude) << "past the date line: on it";
        EXPECT_EQ(GEO_MAX_LONGITUDE, nodes[2].longitude);
        for (const GeoLocation& n : nodes) EXPECT_TRUE(onEarth(n));
        // The measure's own sphere is the equator's radius, a thousandth larger.
        const double first = greatCircle(nodes[0], nodes[1]), last = greatCircle(nodes[1], nodes[2]);
        EXPECT_NEAR(metresOf(measure.lastDistance()->textValue()), last, last * 0.002)
            << measure.lastDistance()->textValue();
        EXPECT_NEAR(metresOf(measure.totalDistance()->textValue()), first + last, (first + last) * 0.002)
            << measure.totalDistance()->textValue();
        EXPECT_FALSE(top().mapPanel()->centerPanel().isHidden());
        expectSoundBox("measuring");
    }
}

// A long press near each edge and corner of the main map, at the largest scale and at
// 200 m, on both heights: the pin and its bubble show inside the map and over none of its
// controls or the screen's bars, the pin on the pressed place, and so does the bubble grown
// with the place's name once it comes; a tap on 周边 reaches the
// bubble and opens the search around the place, not the compass.
TEST_F(MapEdgesTest, ALongPressNearAnyEdgeOpensItsBubbleClearOfTheControls) {
    for (const bool tall : {false, true}) {
        for (const int32_t scale : {1000000, 200}) {
            SCOPED_TRACE(std::string(tall ? "tall" : "480 points") + " at " + std::to_string(scale));
            Cell_MapBase& main = openMainMap(tall);
            if (scale == 1000000) zoomOutFully();
            const ui::Rect p = panelInWindow();
            // Near the edges and corners, each on the map itself (from the panel's top and
            // left, or from its foot and right where negative).
            const ui::Point presses[] = {{60, 90},  {-60, 90},  {160, 55},  {8, 200},  {-8, 200},
                                         {70, -80}, {-80, -60}, {160, -50}, {30, -110}};
            for (const ui::Point& rel : presses) {
                const ui::Point at{rel.x < 0 ? p.maxX() + rel.x : p.minX() + rel.x,
                                   rel.y < 0 ? p.maxY() + rel.y : p.minY() + rel.y};
                const std::string where = std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
                ui::View* under = h->window().hitTest(at);
                ASSERT_TRUE(under && under->isDescendantOfView(drawn_.view.get())) << where << " is not on the map";
                h->advance(ui::kTapIntervalMs + 10);
                h->longPress(at);
                Actor_LongEnter_Image& pin = SDKMap::getSDKMapViewObject()->pinBleb();
                Actor_LongEnter_Cell& bubble = *pin.longBleb();
                ASSERT_TRUE(h->advanceUntil([&] { return !bubble.isHidden(); }, 1000)) << where;
                h->advance(1000);  // the pop
                settle();
                const ui::Rect pinAt = pin.convertRect_toView(pin.bounds(), nullptr);
                const auto expectClear = [&](const std::string& when) {
                    for (const ui::Rect& r : {pin.convertRect_toView(pin.bounds(), nullptr),
                                              bubble.convertRect_toView(bubble.bounds(), nullptr)}) {
                        EXPECT_TRUE(ui::rectContainsRect(p, r)) << where << when;
                        for (const auto& [name, covering] : coveringViews())
                            EXPECT_FALSE(ui::rectsOverlap(r, covering)) << where << when << ": under " << name;
                    }
                };
                expectClear("");
                // The pin's tip on the pressed place.
                const GeoPoint tip = control_->convertPointFromCoordinate(
                    BMKAnimateMng::Instance().animateData()->coor());
                EXPECT_NEAR(pinAt.minX() + pinAt.size.width / 2, p.minX() + p.size.width / 2 + tip.fX / 2, 1) << where;
                EXPECT_NEAR(pinAt.maxY(), p.minY() + p.size.height / 2 - tip.fY / 2, 1) << where;
                // Its buttons take the taps over it (the left one under its picture).
                for (const ui::Button* button : {bubble.parts().ButtonLeft.get(), bubble.parts().ButtonRight.get()}) {
                    ui::View* hit = h->window().hitTest(h->centerOf(*button));
                    EXPECT_TRUE(hit && hit->isDescendantOfView(&bubble)) << where << ": " << (hit ? hit->name() : "");
                }
                // The place's name comes, longer than the bubble has room for: the bubble grows
                // with it and still keeps clear.
                BMKLongPressSRCOverlay named;
                const std::string reply = std::string(R"({"message":0,"poi_name":")") + kLongName + "\"}";
                ASSERT_EQ(kLongPressFound,
                          LongPressSrcControl::parseSrcData(reply.data(), reply.size(),
                                                            BMKAnimateMng::Instance().animateData()->coor(), named));
                BMKAnimateMng::Instance().longPressOverlaySuccess(named.copyWithZone());
                h->advance(1000);
                settle();
                EXPECT_EQ(kLongName, bubble.parts().m_labelUp->textValue());
                expectClear(", its name in");
            }
            // The press of the report: 周边 opens the search around the place, the compass
            // keeps its mode.
            h->advance(ui::kTapIntervalMs + 10);
            h->longPress({p.minX() + 60, p.minY() + 90});
            Actor_LongEnter_Cell& bubble = *SDKMap::getSDKMapViewObject()->pinBleb().longBleb();
            ASSERT_TRUE(h->advanceUntil([&] { return !bubble.isHidden(); }, 1000));
            h->advance(1000);
            const uint32_t azimuth = control_->getIMapViewState() & kMapAzimuthMask;
            h->tap(h->centerOf(*bubble.parts().ButtonLeft));
            h->advance(ui::kNavigationTransitionMs + 50);
            EXPECT_EQ("Cell_Src_AroundSearch", topName());
            EXPECT_EQ(azimuth, control_->getIMapViewState() & kMapAzimuthMask);
            (void)main;
        }
    }
}

}  // namespace
}  // namespace pellox::test
