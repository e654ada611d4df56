// The enlarged junction view drawn full screen in the phone window at 640 x 960 pixels:
// a roundabout of eight arms, a route of 2000 shape nodes whose junction lies near its
// end (the junction's first drawing converts the route up to the junction), four exit
// numbers and the gauge. One iteration is one redraw as guidance asks for it while the car
// nears the junction, the window painted into its frame as the screen's host paints it.
// The goal: at most 8 ms wall.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FrameFloor.h"
#include "Smoke.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/FramePainter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/map/BoradenMapView.h"

namespace {

namespace ui = pellox::ui;

constexpr int32_t kLon0 = 300000000, kLat0 = 100000000;
constexpr int kRouteNodes = 2000, kGuideNode = 1900;

GeoLocation at(double x, double y) {  // points of a 10-unit scale, y northward
    return {kLon0 + static_cast<int32_t>(std::lround(x * 10)), kLat0 + static_cast<int32_t>(std::lround(y * 7.7))};
}

BoradenMapPicture roundabout() {
    BoradenMapPicture p;
    p.guideIndex = 7;
    auto info = std::make_shared<BroadenMapGuideInfo>();
    info->stPos = at(0, 0);
    info->stRARange.LocationA = at(-120, -150);
    info->stRARange.LocationB = at(120, 150);
    info->iExitSequence = 4;
    for (int arm = 0; arm < 8; ++arm) {
        const double a = arm * M_PI / 4;
        broadenMapLinkInfo link;
        for (int k = 0; k < 20; ++k) {
            const double r = 30 + k * 10;
            link.routeNodeList.push_back(NoteInfo{at(r * std::sin(a), r * std::cos(a))});
        }
        link.iNodeCnt = static_cast<int32_t>(link.routeNodeList.size());
        p.links.push_back(std::move(link));
        if (arm < 4) info->stPosList.push_back(at(45 * std::sin(a + 0.3), 45 * std::cos(a + 0.3)));
    }
    broadenMapLinkInfo ring;
    for (int k = 0; k <= 36; ++k) ring.routeNodeList.push_back(NoteInfo{at(30 * std::sin(k * M_PI / 18), 30 * std::cos(k * M_PI / 18))});
    ring.iNodeCnt = static_cast<int32_t>(ring.routeNodeList.size());
    p.links.push_back(std::move(ring));
    p.mapInfo = info;

    // From far south up to the roundabout, round it, and out to the east.
    auto route = std::make_shared<std::vector<GeoLocation>>();
    for (int k = 0; k < kGuideNode; ++k) route->push_back(at(0, -30 - (kGuideNode - k) * 2.0));
    for (int k = 0; k < kRouteNodes - kGuideNode; ++k) {
        const double a = M_PI + k * 0.1;
        route->push_back(k < 20 ? at(30 * std::sin(a), 30 * std::cos(a)) : at(30 + (k - 20) * 3.0, 0));
    }
    p.routeNodeCount = static_cast<int>(route->size());
    p.guideNodeIndex = kGuideNode;
    p.routeNode = [route](int i) -> std::optional<GeoLocation> {
        if (i < 0 || i >= static_cast<int>(route->size())) return std::nullopt;
        return (*route)[static_cast<size_t>(i)];
    };
    p.ufoPos = at(0, -60);
    p.restLen = 120;
    return p;
}

void BM_JunctionViewFrame(benchmark::State& state) {
    ui::Application::ensureQtApplication();
    auto root = std::make_shared<ui::ViewController>();
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto view = std::make_shared<BoradenMapView>(ui::Rect(0, 0, 320, 460));
    const BoradenMapPicture picture = roundabout();
    view->setPictureSource([&picture] { return picture; });
    root->view()->addSubview(view);
    pellox::foundation::settleMainQueue();
    ui::FramePainter frame;
    for (auto _ : state) {
        view->setNeedsDisplay();
        frame.paint(*window, ui::Screen::scale());
    }
}

}  // namespace

BENCHMARK(BM_JunctionViewFrame)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(1.0));

// The floor of this machine, for reading the figures above as ratios.
BENCHMARK(benchfloor::BM_FloorClearAndPaintWindow)->Apply(benchfloor::asFloor);
